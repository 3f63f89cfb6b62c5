import { describe, expect, it } from "vitest";
import { coinPillText, fiatEstimate, formatZcAmount } from "../money";
import { decideClose } from "./closeDecision";
import { statusPill } from "./statusPill";
import { titleBarPressAction } from "./titleBarPress";

describe("coin pill text", () => {
  it.each([
    [12.5, "12.50 ZC ($1.25)"],
    [0, "0.00 ZC ($0.00)"],
    [0.08, "0.08 ZC ($0.01)"],
    [3.33, "3.33 ZC ($0.33)"],
    [1000, "1000.00 ZC ($100.00)"],
    [-0.001, "0.00 ZC ($0.00)"],
    [Number.NaN, "0.00 ZC ($0.00)"],
    [undefined, "0.00 ZC ($0.00)"],
    ["12.5", "12.50 ZC ($1.25)"],
  ])("%s reads %s", (amount, text) => {
    expect(coinPillText(amount)).toBe(text);
  });

  it("never lets 0.1's binary error tip the last cent", () => {
    // 0.35 * 0.1 = 0.034999999999999996 in floating point; the estimate is $0.04 (3.5 cents, rounded).
    expect(fiatEstimate(0.35)).toBe("0.04");
    expect(formatZcAmount(1.005)).toBe("1.01");
  });
});

describe("close decision", () => {
  it.each([
    ["tray", false, "hide"],
    ["quit", false, "close"],
    ["tray", true, "close"],
    ["quit", true, "close"],
    ["something else", false, "close"],
    [true, false, "close"],
  ] as const)("close_behavior %j, onboarding %s -> %s", (setting, onboarding, action) => {
    expect(decideClose(setting, onboarding)).toBe(action);
  });
});

describe("status pill", () => {
  it("reads the live game while a session is active", () => {
    expect(statusPill({ isActive: true, gameName: "Valorant" })).toEqual({
      live: true,
      text: "Valorant - Live Tracking",
    });
  });

  it.each([null, undefined, { isActive: false, gameName: "Valorant" }])("is ready to track for %j", (s) => {
    expect(statusPill(s)).toEqual({ live: false, text: "Ready to track" });
  });
});

describe("title bar press", () => {
  document.body.innerHTML = `
    <header id="bar">
      <div data-nav-arrows><button id="back"><svg><path id="chev"/></svg></button></div>
      <span id="label">Home</span>
      <button data-coin-pill id="coin"><span id="coin-text">1.00 ZC</span></button>
      <div data-window-controls id="controls"></div>
      <a id="link" href="#">x</a>
      <input id="field" />
    </header>`;
  const el = (id: string) => document.getElementById(id);

  it.each([
    ["empty title bar, double press", "bar", 0, 2, "toggle-maximize"],
    ["tab label, double press", "label", 0, 2, "toggle-maximize"],
    ["empty title bar, single press", "bar", 0, 1, "drag"],
    ["tab label, single press", "label", 0, 1, "drag"],
    ["coin pill text, double press", "coin-text", 0, 2, "ignore"],
    ["arrow icon, double press", "chev", 0, 2, "ignore"],
    ["window controls", "controls", 0, 1, "ignore"],
    ["link", "link", 0, 1, "ignore"],
    ["input", "field", 0, 1, "ignore"],
    ["right button", "bar", 2, 1, "ignore"],
    ["middle button", "label", 1, 2, "ignore"],
  ])("%s -> %s", (_name, id, button, detail, action) => {
    expect(titleBarPressAction({ button, detail, target: el(id) })).toBe(action);
  });
});
