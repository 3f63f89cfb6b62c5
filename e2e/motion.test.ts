// Animations in the real program: they run on the main view, and are held still while a play
// session runs behind another window (the engine's own focus events drive it).
import { spawn, type ChildProcess } from "node:child_process";
import { afterEach, describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { useFixture } from "./fixture";
import { fakeGameProcess } from "./games-support";
import { openMainView, until, waitForFocus, windowOf, xdo } from "./screens-support";

const fx = useFixture();
let game: { stop(): Promise<void> } | undefined;
let other: ChildProcess | undefined;

afterEach(async () => {
  other?.kill();
  other = undefined;
  await game?.stop();
  game = undefined;
});

const motion = (a: RunningApp) =>
  a.driver.executeScript<string | null>("return document.documentElement.dataset.motion ?? null");
const running = (a: RunningApp) =>
  a.driver.executeScript<number>(
    "return document.getAnimations().filter((x) => x.playState === 'running').length",
  );

describe("animations", () => {
  it("a play session's animations stop when another window takes the focus, and go on when it comes back", async () => {
    const a = await fx.launch();
    // Performance mode (on by default) would hold them for the whole session.
    await openMainView(a.driver, { zephi_setting_performance_mode: "false" });
    const window = await windowOf(a.pid);
    game = fakeGameProcess("cs2.exe");
    expect(await until(async () => (await a.driver.executeScript("return !!document.querySelector('[data-strip-meter=tracking]')")) === true, 15_000)).toBe(true);
    expect(await motion(a)).toBeNull();
    expect(await running(a)).toBeGreaterThan(0);  // the tracker strip's opening rounds

    other = spawn("xmessage", ["-geometry", "300x100+0+0", "another window"], { stdio: "ignore" });
    expect(await until(async () => (await motion(a)) === "paused", 10_000)).toBe(true);
    expect(await running(a)).toBe(0);

    xdo("windowactivate", window);
    expect(await until(async () => (await motion(a)) === null, 10_000)).toBe(true);
  });

  it("with performance mode on, a play session holds them still even in the focused window", async () => {
    const a = await fx.launch();
    await openMainView(a.driver);
    xdo("windowactivate", await windowOf(a.pid));
    expect(await waitForFocus(a)).toBe(true);
    expect(await motion(a)).toBeNull();
    game = fakeGameProcess("cs2.exe");
    expect(await until(async () => (await motion(a)) === "paused", 15_000)).toBe(true);
    expect(await a.invoke("plugin:window|is_focused", { label: "main" })).toBe(true);
    await game.stop();
    game = undefined;
    expect(await until(async () => (await motion(a)) === null, 15_000)).toBe(true);
  });
});
