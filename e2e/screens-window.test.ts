// Window chrome in the real program: window buttons, title-bar presses, resize edges, the
// onboarding variant. Input goes through the X server (xdotool) so the window manager sees it.
import { describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { shot, useFixture } from "./fixture";
import {
  attr,
  clickAt,
  dragFrom,
  exists,
  geometry,
  openMainView,
  press,
  screenPoint,
  sleep,
  text,
  until,
  waitForFocus,
  waitForPreloaderGone,
  windowOf,
  windowQuery as query,
} from "./screens-support";

const fx = useFixture({ service: false });
const isMaximized = async (a: RunningApp) => (await query(a, "is_maximized")) === true;
const button = (name: string) => `.zc-window-controls button[aria-label="${name}"]`;

async function mainApp(storage: Record<string, string> = {}) {
  const a = await fx.launch();
  await openMainView(a.driver, storage);
  const win = await windowOf(a.pid);
  // A freshly mapped window takes a moment before the window manager honours move loops.
  await waitForFocus(a, 2500);
  await sleep(500);
  return { a, win };
}


describe("window buttons", () => {
  it("minimize, maximize and restore the window; the middle button follows the state", async () => {
    const { a } = await mainApp();
    expect(await attr(a.driver, button("Maximize"), "title")).toBe("Maximize");

    await press(a.driver, button("Minimize"));
    expect(await until(async () => (await query(a, "is_minimized")) === true)).toBe(true);
    await query(a, "unminimize");
    await until(async () => (await query(a, "is_minimized")) === false);

    await press(a.driver, button("Maximize"));
    expect(await until(() => isMaximized(a))).toBe(true);
    expect(await until(() => exists(a.driver, button("Restore")))).toBe(true);
    expect(await attr(a.driver, button("Restore"), "title")).toBe("Restore");

    await press(a.driver, button("Restore"));
    expect(await until(async () => !(await isMaximized(a)))).toBe(true);
    expect(await until(() => exists(a.driver, button("Maximize")))).toBe(true);
  });

  it("Close with close_behavior tray keeps the program running, minimised where no tray host runs", async () => {
    const { a } = await mainApp();
    await press(a.driver, button("Close"));
    // This display has no tray host (the tray's own case is in background.test.ts).
    expect(await until(async () => (await query(a, "is_minimized")) === true)).toBe(true);
    await sleep(500);
    expect(a.isAlive()).toBe(true);
  });

  it("Close ends the program with close_behavior quit", async () => {
    const { a } = await mainApp({ zephi_setting_close_behavior: JSON.stringify("quit") });
    await press(a.driver, button("Close")).catch(() => undefined);
    expect(await until(() => !a.isAlive(), 10_000)).toBe(true);
  });
});

describe("title bar presses", () => {
  it("a double press on empty title-bar space or the tab label toggles maximize", async () => {
    const { a, win } = await mainApp();
    // Between the tab label and the status pill: no control there.
    const [x, y] = await screenPoint(a.driver, win, "[data-titlebar]", 0.3, 0.5);
    await clickAt(x, y, { repeat: 2 });
    expect(await until(() => isMaximized(a))).toBe(true);
    // The button learns of it from the page's resize, not from the press.
    expect(await until(() => exists(a.driver, button("Restore")))).toBe(true);

    const [lx, ly] = await screenPoint(a.driver, win, "[data-tab-label]");
    await clickAt(lx, ly, { repeat: 2 });
    expect(await until(async () => !(await isMaximized(a)))).toBe(true);
  });

  it("a double press on the coin pill or an arrow does not maximize", async () => {
    const { a, win } = await mainApp();
    const [cx, cy] = await screenPoint(a.driver, win, "[data-coin-pill]");
    await clickAt(cx, cy, { repeat: 2 });
    // The pill did its own job: it opened the quests tab.
    expect(await until(async () => (await text(a.driver, "[data-tab-label]")) === "Quests")).toBe(true);

    const [bx, by] = await screenPoint(a.driver, win, '[data-nav-arrows] button[aria-label="Back"]');
    await clickAt(bx, by, { repeat: 2 });
    await sleep(800);
    expect(await isMaximized(a)).toBe(false);
    expect(await text(a.driver, "[data-tab-label]")).toBe("Home");
  });

  it("a right press does nothing, a primary press-and-move drags the window", async () => {
    const { a, win } = await mainApp();
    const before = geometry(win);
    const [x, y] = await screenPoint(a.driver, win, "[data-titlebar]", 0.3, 0.5);
    await clickAt(x, y, { button: 3, repeat: 2 });
    expect(await isMaximized(a)).toBe(false);
    expect(geometry(win)).toEqual(before);

    await dragFrom(x, y, 120, 60);
    const moved = await until(() => {
      const g = geometry(win);
      return g.x !== before.x || g.y !== before.y ? g : null;
    });
    expect(moved).not.toBeNull();
    expect(Math.abs(moved!.x - before.x - 120)).toBeLessThanOrEqual(12);
    expect(Math.abs(moved!.y - before.y - 60)).toBeLessThanOrEqual(12);
    expect(moved!.width).toBe(before.width);
  });
});

describe("resize handles", () => {
  it("dragging the bottom-right corner resizes, never below 1024 x 680", async () => {
    const { a, win } = await mainApp();
    const start = geometry(win);
    const [x, y] = await screenPoint(a.driver, win, '[data-resize="SouthEast"]');
    await dragFrom(x, y, -80, -50);
    const smaller = await until(() => {
      const g = geometry(win);
      return g.width < start.width ? g : null;
    });
    expect(smaller).not.toBeNull();
    expect(Math.abs(smaller!.width - (start.width - 80))).toBeLessThanOrEqual(12);
    expect(Math.abs(smaller!.height - (start.height - 50))).toBeLessThanOrEqual(12);

    const [x2, y2] = await screenPoint(a.driver, win, '[data-resize="SouthEast"]');
    await dragFrom(x2, y2, -700, -500);
    await sleep(500);
    const floor = geometry(win);
    expect(floor.width).toBe(1024);
    expect(floor.height).toBe(680);
    const inner = (await a.driver.executeScript("return [innerWidth, innerHeight]")) as number[];
    expect(inner).toEqual([1024, 680]);
  });

  it("every edge and corner carries its direction and cursor", async () => {
    const { a } = await mainApp();
    const [w, h, handles] = (await a.driver.executeScript(
      `return [innerWidth, innerHeight, [...document.querySelectorAll("[data-resize]")].map((e) => {
         const s = getComputedStyle(e), r = e.getBoundingClientRect();
         return [e.dataset.resize, s.cursor, Math.round(r.width), Math.round(r.height), s.zIndex];
       })];`,
    )) as [number, number, [string, string, number, number, string][]];
    expect(handles).toEqual([
      ["North", "n-resize", w - 16, 5, "9999"],
      ["South", "s-resize", w - 16, 5, "9999"],
      ["West", "w-resize", 5, h - 16, "9999"],
      ["East", "e-resize", 5, h - 16, "9999"],
      ["NorthWest", "nw-resize", 8, 8, "9999"],
      ["NorthEast", "ne-resize", 8, 8, "9999"],
      ["SouthWest", "sw-resize", 8, 8, "9999"],
      ["SouthEast", "se-resize", 8, 8, "9999"],
    ]);
  });
});

describe("onboarding chrome", () => {
  it("shows only the brand and the window buttons, and Close always quits", async () => {
    const a = await fx.launch();
    await until(() => exists(a.driver, "[data-onboarding] [data-titlebar]"), 15_000);
    const parts = (await a.driver.executeScript(
      `const bar = document.querySelector("[data-titlebar]");
       return {
         arrows: !!bar.querySelector("[data-nav-arrows]"),
         label: !!bar.querySelector("[data-tab-label]"),
         pill: !!bar.querySelector("[data-status-pill]"),
         coin: !!bar.querySelector("[data-coin-pill]"),
         brand: bar.querySelector(".zc-wordmark")?.textContent,
         logoAlt: bar.querySelector(".zc-brand img")?.getAttribute("alt"),
         buttons: [...bar.querySelectorAll("button")].map((b) => b.getAttribute("aria-label")),
         height: bar.getBoundingClientRect().height,
       };`,
    )) as Record<string, unknown>;
    expect(parts).toEqual({
      arrows: false,
      label: false,
      pill: false,
      coin: false,
      brand: "zephion",
      logoAlt: "Zephion",
      buttons: ["Minimize", "Maximize", "Close"],
      height: 42,
    });
    await waitForPreloaderGone(a.driver);
    await shot(a, "onboarding-titlebar.png");

    // close_behavior defaults to tray, yet onboarding's Close quits.
    await press(a.driver, button("Close")).catch(() => undefined);
    expect(await until(() => !a.isAlive(), 10_000)).toBe(true);
  });
});
