import { describe, expect, it } from "vitest";
import {
  activeTab,
  canGoBack,
  canGoForward,
  initialHistory,
  navigate,
  stepBack,
  stepForward,
  tabLabel,
  type NavHistory,
} from "../shared/navigationHistory";
import { isOverlayHotkey } from "./overlayHotkey";
import { openQuestCount } from "./questsBadge";

const state = (h: NavHistory) => ({
  entries: [...h.entries],
  active: activeTab(h),
  back: canGoBack(h),
  forward: canGoForward(h),
});

describe("navigation history", () => {
  it("home, games, quests, back, back, then rewards leaves [home, rewards]", () => {
    let h = navigate(navigate(initialHistory, "games"), "quests");
    h = stepBack(stepBack(h));
    expect(state(h)).toEqual({ entries: ["home", "games", "quests"], active: "home", back: false, forward: true });
    h = navigate(h, "rewards");
    expect(state(h)).toEqual({ entries: ["home", "rewards"], active: "rewards", back: true, forward: false });
  });

  it("navigating to the active tab changes nothing", () => {
    const h = navigate(initialHistory, "games");
    expect(navigate(h, "games")).toBe(h);
    expect(navigate(initialHistory, "home")).toBe(initialHistory);
  });

  it("back from the first and forward from the last entry do nothing", () => {
    expect(state(stepBack(initialHistory))).toEqual(state(initialHistory));
    const h = navigate(initialHistory, "quests");
    expect(state(stepForward(h))).toEqual(state(h));
    expect(state(stepForward(stepBack(h)))).toEqual(state(h));
  });

  it("starts at home with both arrows off", () => {
    expect(state(initialHistory)).toEqual({ entries: ["home"], active: "home", back: false, forward: false });
  });

  it.each([
    ["home", "Home"],
    ["games", "Games"],
    ["quests", "Quests"],
    ["rewards", "Rewards"],
  ])("tab %s is labelled %s", (tab, label) => {
    expect(tabLabel(tab)).toBe(label);
  });
});

describe("quests badge", () => {
  const none = { play15: false, play45: false, winMatch: false, watchAd: false };
  it.each([
    ["none done", none, 4],
    ["all done", { play15: true, play45: true, winMatch: true, watchAd: true }, 0],
    ["two done", { ...none, play15: true, watchAd: true }, 2],
    ["win only ready, not claimed", { ...none, winMatchReady: true }, 4],
    ["truthy non-boolean flags do not count", { ...none, play15: "true", play45: 1 }, 4],
    ["no state", null, 4],
  ])("%s -> %i", (_name, quests, open) => {
    expect(openQuestCount(quests as Parameters<typeof openQuestCount>[0])).toBe(open);
  });
});

describe("overlay hotkey", () => {
  it.each([
    [{ key: "Tab", shiftKey: true }, true, true],
    [{ key: "Tab", shiftKey: true }, false, false],
    [{ key: "Tab", shiftKey: false }, true, false],
    [{ key: "T", shiftKey: true }, true, false],
    [{ key: "Tab", shiftKey: true }, "true", false],
    // What WebKitGTK delivers for Shift+Tab on X11.
    [{ key: "Unidentified", code: "Tab", shiftKey: true }, true, true],
    [{ key: "Unidentified", code: "Tab", shiftKey: false }, true, false],
    [{ key: "Unidentified", code: "Tab", shiftKey: true }, false, false],
  ])("%j with overlay_enabled %j -> %s", (key, enabled, hit) => {
    expect(isOverlayHotkey(key, enabled)).toBe(hit);
  });
});
