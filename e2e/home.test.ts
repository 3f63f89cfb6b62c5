// The home dashboard in the real program with the local service and a drive map holding
// three installed games: My Games, pinning, launching, a session tracked from a running
// game process to its Verified Sessions row, level and XP, and the daily cap meter.
import { describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { shot, useFixture } from "./fixture";
import { fakeGameProcess, recordingOpener, threeGameMachine } from "./games-support";
import {
  attr,
  attrs,
  exists,
  newUser,
  openMainView,
  press,
  pressSoon,
  signInAndOpen,
  sleep,
  text,
  todayEarnedStorage,
  until,
} from "./screens-support";

const machine = threeGameMachine();
const opener = recordingOpener();
const fx = useFixture({ args: machine.args, env: { ...machine.env, ...opener.env } });
const launch = () => fx.launch();

async function myGamesReady(a: RunningApp): Promise<void> {
  const ready = await until(async () => (await text(a.driver, "[data-ready-count]")) === "3 ready", 10_000);
  expect(await text(a.driver, "[data-ready-count]")).toBe("3 ready");
  expect(ready).toBe(true);
}

describe("home dashboard, guest", () => {
  it("shows three ready games in catalogue order; a heart pins at once; Launch turns into Stop and the pill goes live", async () => {
    const a = await launch();
    await openMainView(a.driver);
    await myGamesReady(a);
    expect(await attrs(a.driver, "[data-my-game]", "data-my-game")).toEqual(["lol", "minecraft", "warframe"]);
    expect(await text(a.driver, "[data-strip-signin]")).toBe("Sign in");
    expect(await exists(a.driver, "[data-pro-pill]")).toBe(false);
    expect(await text(a.driver, "[data-fav-hint] p")).toBe("No favorite games pinned yet. Pick from detected titles:");
    await shot(a, "home-guest.png");

    await press(a.driver, '[data-heart="warframe"]');
    expect(await attrs(a.driver, "[data-fav-card]", "data-fav-card")).toEqual(["warframe"]);
    expect(await attr(a.driver, '[data-heart="warframe"]', "title")).toBe("Remove from favorites");
    expect(await text(a.driver, "[data-fav-count]")).toBe("1 pinned");

    await pressSoon(a.driver, '[data-fav-card="warframe"] [data-fav-action="launch"]');
    await until(async () => (await text(a.driver, '[data-fav-card="warframe"] [data-fav-action]')) !== "Launch", 3000);
    // Read in one go: the watcher, seeing no game process, ends the session at its next poll.
    const now = await a.driver.executeScript<{ button: string; pill: string; live: boolean }>(
      `const pill = document.querySelector("[data-status-pill]");
       return {
         button: document.querySelector('[data-fav-card="warframe"] [data-fav-action]').textContent,
         pill: pill.textContent,
         live: pill.classList.contains("zc-live"),
       };`,
    );
    expect(now).toEqual({ button: "Stop (0m)", pill: "Warframe - Live Tracking", live: true });
    expect(await until(() => opener.opened().includes("steam://rungameid/230410"), 5000)).toBe(true);
  });
});

describe("home dashboard, a running game", () => {
  it("a process named like a catalogue executable is tracked, then ends in a Verified Sessions row", async () => {
    const a = await launch();
    await openMainView(a.driver);
    await myGamesReady(a);
    expect(await text(a.driver, "[data-sessions-empty]")).toBe(
      "No verified gameplay sessions yet today. Launch a supported game to start tracking.",
    );
    const game = fakeGameProcess("Warframe.x64.exe");
    try {
      const tracking = await until(
        async () => (await attr(a.driver, "[data-strip-meter]", "data-strip-meter")) === "tracking",
        15_000,
      );
      expect(tracking).toBe(true);
      expect(await text(a.driver, ".zc-tracking-title")).toBe("TRACKING ACTIVE");
      expect(await text(a.driver, "[data-session-game]")).toBe("Warframe");
      // At least one 3-second tick, so the session leaves a history entry.
      expect(await until(async () => (await text(a.driver, "[data-session-minutes]")) !== "Session 0m", 10_000)).toBe(
        true,
      );
      await shot(a, "home-tracking.png");
    } finally {
      await game.stop();
    }
    expect(await until(() => exists(a.driver, "[data-session-row]"), 15_000)).toBe(true);
    expect(await attr(a.driver, "[data-strip-meter]", "data-strip-meter")).toBe("idle");
    const row = await text(a.driver, "[data-session-row] .zc-session-detail");
    expect(row).toMatch(/^Just now · [1-9]\d*m \(Live Session Verified\)$/);
    expect(await text(a.driver, "[data-session-row] .zc-session-game")).toBe("Warframe");
    expect(await text(a.driver, '[data-tile="Matches"] .zc-tile-value')).toBe("1");
  });
});

describe("home dashboard, a game with tracking off", () => {
  it("starts no session while its tracking switch is off, and one as soon as it is on", async () => {
    const a = await launch();
    await openMainView(a.driver, { zephi_setting_track_warframe: "false" });
    await myGamesReady(a);
    const game = fakeGameProcess("Warframe.x64.exe");
    const meter = () => attr(a.driver, "[data-strip-meter]", "data-strip-meter");
    try {
      // Well past the host's first report of the running game.
      await sleep(8000);
      expect(await meter()).toBe("idle");
      await a.driver.executeScript(
        `localStorage.setItem("zephi_setting_track_warframe", "true");
         window.dispatchEvent(new CustomEvent("zephi_setting_change", { detail: { key: "track_warframe", value: true } }));`,
      );
      expect(await until(async () => (await meter()) === "tracking", 5000)).toBe(true);
    } finally {
      await game.stop();
    }
  });
});

describe("home dashboard, signed in", () => {
  it("level 3 with 37 / 100 XP for 2.37 ZC, the meter at 0.45 / 0.60 and at the cap", async () => {
    const user = await newUser(fx.service, 2.37);
    const a = await launch();
    await signInAndOpen(a.driver, user, todayEarnedStorage(0.45));
    expect(await until(() => exists(a.driver, "[data-pro-pill]"), 10_000)).toBe(true);
    expect(await until(async () => (await text(a.driver, "[data-meter-level]")) === "Level 3", 10_000)).toBe(true);
    const strip = async () =>
      a.driver.executeScript<Record<string, string | null>>(
        `const t = (s) => document.querySelector(s)?.textContent ?? null;
         return {
           name: t("[data-profile-name]"),
           level: t("[data-profile-level]"),
           xp: t("[data-meter-xp]"),
           cap: t("[data-meter-cap]"),
           fill: document.querySelector("[data-meter-fill]").style.width,
           full: String(document.querySelector("[data-meter-fill]").classList.contains("zc-full")),
           play: String(!!document.querySelector("[data-cap-play]")),
           earn: document.querySelector("[data-earn-button]")?.getAttribute("aria-label") ?? null,
         };`,
      );
    expect(await strip()).toEqual({
      name: user.username,
      level: "3",
      xp: "37 / 100 XP",
      cap: "Daily Cap:0.45 / 0.60 ZC(75%)",
      fill: "75%",
      full: "false",
      play: "false",
      earn: "Earn ZephiCoins",
    });
    await shot(a, "home-signed-in.png");

    await openMainView(a.driver, todayEarnedStorage(0.6));
    expect(await until(async () => (await text(a.driver, "[data-meter-level]")) === "Level 3", 10_000)).toBe(true);
    expect(await strip()).toMatchObject({ cap: "Daily Cap:0.60 / 0.60 ZC(100%)", fill: "100%", full: "true", play: "true" });
  });
});
