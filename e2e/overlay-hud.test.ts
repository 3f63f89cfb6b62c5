// The overlay HUD in the real program: a real Shift+Tab over a running game's session, the
// settings dialog's "Preview HUD", and nothing at all while the overlay is switched off.
import { afterEach, describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { startLeagueStandIn, type LeagueStandIn } from "../testkit/league";
import { shot, useFixture } from "./fixture";
import { fakeGameProcess } from "./games-support";
import { exists, openMainView, press, sleep, text, until, waitForFocus, windowOf, xdo } from "./screens-support";

const fx = useFixture();
let game: { stop(): Promise<void> } | undefined;
let league: LeagueStandIn | undefined;

afterEach(async () => {
  await game?.stop();
  game = undefined;
  await league?.close();
  league = undefined;
});

const hud = "[data-hud-panel]";
const backdrop = "[data-hud-backdrop]";

async function launch(extra: string[] = []): Promise<RunningApp> {
  const app = await fx.launch({ args: extra });
  await openMainView(app.driver);
  return app;
}

async function shiftTab(a: RunningApp): Promise<void> {
  await windowOf(a.pid);
  await waitForFocus(a, 8000);
  xdo("key", "shift+Tab");
  await sleep(300);
}

interface Seen {
  gameName: string;
  minutesPlayed: number;
  coinsEarned: number;
}

/** The last session event the page saw, recorded by a listener the test installs. */
function lastSession(a: RunningApp): Promise<Seen | null> {
  return a.driver.executeScript("return window.__hudTestLast ?? null") as Promise<Seen | null>;
}

describe("overlay HUD", () => {
  it("Shift+Tab shows the live session's figures and they follow its ticks", async () => {
    const a = await launch();
    await a.driver.executeScript(
      `for (const name of ["zephi_session_started", "zephi_session_tick"])
         window.addEventListener(name, (e) => { window.__hudTestLast = e.detail; });`,
    );
    // Whichever game the watcher picks (another test's may run too), the HUD must show its session.
    game = fakeGameProcess("RocketLeague.exe");
    // The watcher looks every 5 s; then a tick every 3 s.
    expect(await until(async () => ((await lastSession(a))?.minutesPlayed ?? 0) >= 1, 30_000)).toBe(true);

    await shiftTab(a);
    expect(await until(() => exists(a.driver, hud), 3000)).toBe(true);
    expect(await text(a.driver, "[data-hud-status]")).toBe("TRACKING ACTIVE");
    const match = async () => {
      const seen = await lastSession(a);
      if (!seen) return false;
      const earned = `+${(Math.round(seen.coinsEarned * 100) / 100).toFixed(2)} ZC`;
      const shown = [
        await text(a.driver, "[data-hud-title]"),
        await text(a.driver, "[data-hud-minutes]"),
        await text(a.driver, "[data-hud-earned]"),
      ];
      return JSON.stringify(shown) === JSON.stringify([seen.gameName, `${seen.minutesPlayed} ${seen.minutesPlayed === 1 ? "min" : "mins"}`, earned]);
    };
    expect(await until(match, 5000)).toBe(true);
    const before = (await lastSession(a))!.minutesPlayed;
    expect(await until(async () => ((await lastSession(a))?.minutesPlayed ?? 0) > before, 15_000)).toBe(true);
    expect(await until(match, 5000)).toBe(true);
    expect(await text(a.driver, "[data-hud-cap]")).toMatch(/^\d\.\d\d \/ 0\.60 ZC$/);
    await shot(a, "hud-session.png");

    // A second Shift+Tab hides it again.
    await shiftTab(a);
    expect(await until(async () => !(await exists(a.driver, hud)), 3000)).toBe(true);
  });

  it("a League session shows the match's live figures in the HUD and the home strip", async () => {
    league = await startLeagueStandIn();
    league.setMatch({ gameTime: 754.2, riotId: "Ana#EUW" });
    const a = await launch(["--league-ca", league.caFile]);
    game = fakeGameProcess("League of Legends.exe");
    // The fixture's active player: 5 / 2 / 7 and 143 CS at 12:34.
    const line = "5 / 2 / 7 · 143 CS · 12:34";
    expect(await until(async () => (await text(a.driver, "[data-session-league]")) === line, 30_000)).toBe(
      true,
    );
    await shot(a, "league-strip.png");

    await shiftTab(a);
    expect(await until(() => exists(a.driver, hud), 3000)).toBe(true);
    expect(await text(a.driver, "[data-hud-title]")).toBe("League of Legends");
    expect(await text(a.driver, "[data-hud-league]")).toBe(line);
    expect(await text(a.driver, "[data-hud-league-detail]")).toBe("Annie · Level 11 · 1,275 gold");

    // Figures follow the game: a kill and farm later, then the end of the match.
    league.setMatch({ gameTime: 1810, riotId: "Ana#EUW", scores: { kills: 6, deaths: 2, assists: 9, creepScore: 201 } });
    expect(await until(async () => (await text(a.driver, "[data-hud-league]")) === "6 / 2 / 9 · 201 CS · 30:10", 12_000)).toBe(
      true,
    );
    await sleep(300);
    await shot(a, "hud-league.png");
    league.setMatch({ gameTime: 1900, riotId: "Ana#EUW", noPlayerList: true, result: "Win" });
    expect(await until(async () => (await text(a.driver, "[data-hud-league]")) === "31:40 · Match ended", 12_000)).toBe(true);
  });

  it("does nothing on Shift+Tab while the overlay is off", async () => {
    const a = await launch();
    await a.driver.executeScript(`localStorage.setItem("zephi_setting_overlay_enabled", "false")`);
    await shiftTab(a);
    expect(await exists(a.driver, hud)).toBe(false);
    expect(await exists(a.driver, backdrop)).toBe(false);
  });

  it('"Preview HUD" shows it above the settings dialog; its close button hides it', async () => {
    const a = await launch();
    await press(a.driver, '[data-sidenav] button[aria-label="Settings"]');
    await press(a.driver, "#settings-tab-overlay");
    await press(a.driver, "[data-preview-hud]");
    expect(await until(() => exists(a.driver, hud))).toBe(true);
    // Standby unless a game another test runs here is being tracked.
    expect(["READY TO TRACK", "TRACKING ACTIVE"]).toContain(await text(a.driver, "[data-hud-status]"));
    // The panel's centre and a point over the dialog both answer with the HUD's layers.
    const topmost = await a.driver.executeScript(
      `const r = document.querySelector("[data-hud-panel]").getBoundingClientRect();
       const d = document.querySelector("[data-settings-dialog]").getBoundingClientRect();
       const at = (x, y) => document.elementFromPoint(x, y);
       return [!!at(r.left + r.width / 2, r.top + r.height / 2).closest("[data-hud-panel]"),
               at(d.left + 40, d.bottom - 40).hasAttribute("data-hud-backdrop")];`,
    );
    expect(topmost).toEqual([true, true]);
    await sleep(300);
    await shot(a, "hud-over-settings.png");
    await press(a.driver, '[data-hud-panel] button[aria-label="Close Overlay"]');
    expect(await exists(a.driver, hud)).toBe(false);
    expect(await exists(a.driver, "[data-settings-dialog]")).toBe(true);
  });
});
