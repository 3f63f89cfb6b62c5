import { writeSetting } from "./settings";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { createServer, type AddressInfo, type Socket } from "node:net";
import { resetBackend } from "./backend";
import { gameplayCarryKey, splitCarry } from "./gameplayCarry";
import {
  CAP_DATE_KEY,
  capDateKey,
  dashboardStats,
  gameTotals,
  getActiveSession,
  loadSessionHistory,
  recordSession,
  SESSIONS_KEY,
  startGameWatcher,
  startLeagueWatcher,
  startSession,
  stopSession,
  timeUntilMidnight,
  todayGameplayEarned,
  TODAY_EARNED_KEY,
  todayEarnedKey,
  type PlaySessionRecord,
} from "./play";
import { loadQuestState } from "./quests";
import { SUPPORTED_GAMES } from "./games";
import { holdSession, installFakeHost, localTransactions, nextEvent, recordEvents, sumHundredths } from "../testing/rewardsTestSupport";

const TICK = 3000;

function gameplayCredits(): number[] {
  return localTransactions()
    .filter((e) => e.title.endsWith(" Active Playtime"))
    .map((e) => e.zcAmount);
}

function setTodayTotal(total: string): void {
  localStorage.setItem(CAP_DATE_KEY, "2026-12-18");
  localStorage.setItem(TODAY_EARNED_KEY, total);
}

async function ticks(count: number): Promise<void> {
  for (let i = 0; i < count; i++) await vi.advanceTimersByTimeAsync(TICK);
}

beforeAll(() => {
  vi.stubEnv("VITE_ZEPHION_API_URL", "http://127.0.0.1:9");
});

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "Date"] });
  vi.setSystemTime(new Date("2026-12-18T12:00:00Z"));
});

afterEach(() => {
  vi.restoreAllMocks();
  stopSession();
  delete window.__ZEPHION_HOST__;
  vi.useRealTimers();
});

describe("today's gameplay total", () => {
  it("reads a total stored for another UTC day as 0 and resets it", () => {
    localStorage.setItem(CAP_DATE_KEY, "2026-12-17");
    localStorage.setItem(TODAY_EARNED_KEY, "0.45");
    expect(todayGameplayEarned()).toBe(0);
    expect(localStorage.getItem(capDateKey("guest"))).toBe("2026-12-18");
    expect(localStorage.getItem(todayEarnedKey("guest"))).toBe("0");
    setTodayTotal("0.45");
    expect(todayGameplayEarned()).toBe(0.45);
  });
});

describe("session ticks", () => {
  it("at 0.598 the next tick earns 0.002 and later ticks earn nothing but still count", async () => {
    setTodayTotal("0.598");
    const recorder = recordEvents(["zephi_session_tick", "zephi_reward_granted"]);
    startSession("cs2", "Counter-Strike 2", "guest");
    await ticks(1);
    expect(getActiveSession()).toMatchObject({ minutesPlayed: 1, coinsEarned: 0.002 });
    expect(todayGameplayEarned()).toBe(0.6);
    const creditsAfterCap = gameplayCredits().length;
    await ticks(3);
    recorder.stop();
    expect(getActiveSession()).toMatchObject({ minutesPlayed: 4, coinsEarned: 0.002 });
    expect(todayGameplayEarned()).toBe(0.6);
    expect(gameplayCredits()).toHaveLength(creditsAfterCap);
    expect(recorder.events.filter((e) => e.name === "zephi_session_tick")).toHaveLength(4);
  });

  it("a day played to the cap credits exactly 0.60 in whole hundredths", async () => {
    const recorder = recordEvents(["zephi_reward_granted"]);
    startSession("lol", "League of Legends", "guest");
    await ticks(250);
    recorder.stop();
    const credits = recorder.events
      .map((e) => e.detail as { grantType: string; amount: number })
      .filter((d) => d.grantType === "gameplay")
      .map((d) => d.amount);
    expect(sumHundredths(credits)).toBe(60);
    expect(new Set(credits)).toEqual(new Set([0.01]));
    expect(getActiveSession()?.coinsEarned).toBe(0.6);
    expect(todayGameplayEarned()).toBe(0.6);
    expect(localStorage.getItem(gameplayCarryKey("guest"))).toBe("0");
  });

  it("keeps the part of a hundredth not yet credited across sessions", async () => {
    startSession("lol", "League of Legends", "guest");
    await ticks(5); // 0.015: one hundredth credited, 5 thousandths kept
    stopSession();
    expect(sumHundredths(gameplayCredits())).toBe(1);
    expect(localStorage.getItem(gameplayCarryKey("guest"))).toBe("5");
    startSession("cs2", "Counter-Strike 2", "guest");
    await ticks(5); // 0.005 + 0.015 = 0.02 due
    stopSession();
    expect(sumHundredths(gameplayCredits())).toBe(3);
    expect(localStorage.getItem(gameplayCarryKey("guest"))).toBe("0");
    expect(loadSessionHistory().map((e) => e.zcEarned)).toEqual([0.02, 0.02]);
  });

  it("keeps each user's carry to that user: a guest's thousandths are never paid to an account", async () => {
    startSession("lol", "League of Legends", "guest");
    await ticks(3); // 0.009: nothing due yet
    stopSession();
    startSession("lol", "League of Legends", "local1");
    await ticks(1); // 0.003 of local1's own: still nothing due
    stopSession();
    expect(gameplayCredits()).toEqual([]);
    expect(localStorage.getItem(gameplayCarryKey("guest"))).toBe("9");
    expect(localStorage.getItem(gameplayCarryKey("local1"))).toBe("3");
    expect(localStorage.getItem("zephi_lifetime_earned_local1")).toBeNull();
    startSession("lol", "League of Legends", "guest");
    await ticks(1); // the guest's 0.009 + 0.003: one hundredth, to the guest
    stopSession();
    expect(gameplayCredits()).toEqual([0.01]);
    expect(localStorage.getItem("zephi_lifetime_earned_guest")).toBe("0.01");
    expect(localStorage.getItem(gameplayCarryKey("guest"))).toBe("2");
  });

  it.each([
    [0, 3, 0, 3],
    [7, 3, 0.01, 0],
    [9, 3, 0.01, 2],
    [0, 25, 0.02, 5],
  ])("carry %i + %i thousandths credits %d and keeps %i", (carry, added, credit, kept) => {
    expect(splitCarry(carry, added)).toEqual({ credit, carry: kept });
  });

  it("a tick whose session stops while its credit waits ends there", async () => {
    // A server that accepts and never answers holds the credit's wait open.
    const sockets: Socket[] = [];
    const silent = createServer((socket) => sockets.push(socket));
    await new Promise<void>((resolve) => silent.listen(0, "127.0.0.1", resolve));
    vi.stubEnv("VITE_ZEPHION_API_URL", `http://127.0.0.1:${(silent.address() as AddressInfo).port}`);
    resetBackend();
    try {
      localStorage.setItem(gameplayCarryKey("player1"), "7");
      holdSession("player1");
      const recorder = recordEvents(["zephi_session_tick", "zephi_reward_granted"]);
      const granted = nextEvent("zephi_reward_granted");
      startSession("lol", "League of Legends", "player1");
      await vi.advanceTimersByTimeAsync(TICK);
      expect(recorder.events).toEqual([]);
      stopSession();
      for (const socket of sockets) socket.destroy();
      await granted;
      await vi.advanceTimersByTimeAsync(TICK);
      recorder.stop();
      expect(recorder.events.map((e) => e.name)).toEqual(["zephi_reward_granted"]);
      expect(loadSessionHistory()[0]).toMatchObject({ gameId: "lol", minutes: 1, zcEarned: 0 });
    } finally {
      silent.close();
      vi.stubEnv("VITE_ZEPHION_API_URL", "http://127.0.0.1:9");
      resetBackend();
    }
  });

  it("completes the play quests on the 15th and the 45th tick", async () => {
    startSession("valorant", "Valorant", "guest");
    await ticks(14);
    expect(loadQuestState()).toMatchObject({ play15: false, play45: false });
    await ticks(1);
    expect(loadQuestState()).toMatchObject({ play15: true, play45: false });
    await ticks(29);
    expect(loadQuestState().play45).toBe(false);
    await ticks(1);
    expect(loadQuestState().play45).toBe(true);
    await ticks(5);
    const questCredits = localTransactions().filter((e) => e.title.startsWith("Daily Quest"));
    expect(questCredits.map((e) => e.zcAmount)).toEqual([0.15, 0.08]);
  });

  it("a session stopped before its first tick leaves no history but is announced", () => {
    const recorder = recordEvents(["zephi_session_started", "zephi_session_stopped", "zephi_sessions_history_updated"]);
    startSession("wow", "World of Warcraft", "guest");
    stopSession();
    recorder.stop();
    expect(recorder.events.map((e) => e.name)).toEqual(["zephi_session_started", "zephi_session_stopped"]);
    expect(recorder.events[1]?.detail).toMatchObject({ gameId: "wow", isActive: false, minutesPlayed: 0 });
    expect(loadSessionHistory()).toEqual([]);
    expect(getActiveSession()).toBeNull();
  });

  it("records a finished session newest first and stops the timer", async () => {
    const recorder = recordEvents(["zephi_sessions_history_updated"]);
    startSession("apex", "Apex Legends", "guest");
    await ticks(3);
    stopSession();
    await ticks(3);
    recorder.stop();
    expect(loadSessionHistory()).toEqual([
      {
        id: "sess_" + Date.parse("2026-12-18T12:00:09Z"),
        gameId: "apex",
        gameName: "Apex Legends",
        minutes: 3,
        zcEarned: 0.01,
        timestamp: "Just now",
        mode: "Live Session Verified",
      },
    ]);
    expect(recorder.events).toHaveLength(1);
  });
});

describe("session history", () => {
  const entry = (gameId: string, minutes: number, zcEarned: number) => ({
    gameId,
    gameName: gameId,
    minutes,
    zcEarned,
    timestamp: "Just now",
    mode: "Live Session Verified",
  });

  it("keeps the 30 newest entries", () => {
    for (let i = 1; i <= 31; i++) {
      vi.setSystemTime(Date.parse("2026-12-18T12:00:00Z") + i);
      recordSession(entry("lol", i, 0));
    }
    const history = loadSessionHistory();
    expect(history).toHaveLength(30);
    expect(history[0]?.minutes).toBe(31);
    expect(history[29]?.minutes).toBe(2);
  });

  it("treats an unreadable history as empty", () => {
    localStorage.setItem(SESSIONS_KEY, "{oops");
    recordSession(entry("cs2", 2, 0.01));
    expect(loadSessionHistory()).toHaveLength(1);
  });

  it("sums per game and for the dashboard", () => {
    recordSession(entry("lol", 50, 0.15));
    recordSession(entry("cs2", 10, 0.03));
    recordSession(entry("lol", 45, 0.14));
    expect(gameTotals("lol")).toEqual({ hours: 1.6, earnedZc: 0.29 });
    expect(gameTotals("minecraft")).toEqual({ hours: 0, earnedZc: 0 });
    setTodayTotal("0.6");
    expect(dashboardStats()).toMatchObject({
      todayEarned: 0.6,
      dailyCap: 0.6,
      matchesTrackedWeek: 3,
      hoursPlayedWeek: 1.8,
      capReached: true,
      activeSession: null,
      lastScannedText: "Just now",
    });
  });

  it.each([
    [new Date(2026, 11, 18, 21, 15, 30), "2h 44m"],
    [new Date(2026, 11, 18, 0, 0, 0), "24h 0m"],
    [new Date(2026, 11, 18, 23, 59, 59), "0h 0m"],
  ])("counts down to local midnight from %s", (now, text) => {
    vi.setSystemTime(now);
    expect(timeUntilMidnight()).toBe(text);
  });

  it("writes the countdown's units in the chosen language", () => {
    vi.setSystemTime(new Date(2026, 11, 18, 21, 15, 30));
    writeSetting("language", "ar");
    expect(timeUntilMidnight()).toBe("\u20662\u2069 س \u206644\u2069 د");
  });
});

describe("game watcher", () => {
  const WATCH_HANDLERS = {
    watch_running_games: () => null,
    unwatch_running_games: () => null,
    watch_league_live_game: () => null,
    unwatch_league_live_game: () => null,
  };

  function fakeWatchHost() {
    const host = installFakeHost(WATCH_HANDLERS);
    const count = (command: string) => host.calls.filter((c) => c.command === command).length;
    return {
      host,
      count,
      running: async (ids: unknown) => {
        host.emit("zephi_running_games", ids);
        await vi.advanceTimersByTimeAsync(0);
      },
    };
  }

  it("does nothing outside the native host", async () => {
    const stop = startGameWatcher("guest");
    await vi.advanceTimersByTimeAsync(20_000);
    expect(getActiveSession()).toBeNull();
    stop();
  });

  it("asks the host to watch the catalogue and has no timer of its own", async () => {
    const { host, count } = fakeWatchHost();
    const stop = startGameWatcher("guest");
    await vi.advanceTimersByTimeAsync(0);
    expect(count("watch_running_games")).toBe(1);
    expect(host.calls.find((c) => c.command === "watch_running_games")?.args).toEqual({
      games: SUPPORTED_GAMES.map((g) => ({ id: g.id, executable: g.executable })),
    });
    expect(host.calls.find((c) => c.command === "watch_league_live_game")?.args).toEqual({
      executable: "League of Legends.exe",
    });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(host.calls).toHaveLength(2);
    stop();
    expect(count("unwatch_running_games")).toBe(1);
    expect(count("unwatch_league_live_game")).toBe(1);
  });

  it("starts, keeps, switches and stops sessions from what the host reports", async () => {
    const { running } = fakeWatchHost();
    const recorder = recordEvents(["zephi_session_started", "zephi_session_stopped"]);
    const stop = startGameWatcher("guest");
    await vi.advanceTimersByTimeAsync(0);
    await running(["lol", "cs2"]);
    expect(getActiveSession()).toMatchObject({ gameId: "lol", gameName: "League of Legends" });
    await running(["lol"]);
    await ticks(3);
    expect(recorder.events.filter((e) => e.name === "zephi_session_started")).toHaveLength(1);

    await running(["cs2"]);
    expect(getActiveSession()?.gameId).toBe("cs2");
    expect(loadSessionHistory()[0]).toMatchObject({ gameId: "lol", minutes: 3 });
    await running(["notagame"]);
    expect(getActiveSession()?.gameId).toBe("cs2");
    await running("not a list");
    expect(getActiveSession()).toBeNull();
    recorder.stop();
    expect(recorder.events.map((e) => [e.name, (e.detail as PlaySessionRecord).gameId])).toEqual([
      ["zephi_session_started", "lol"],
      ["zephi_session_stopped", "lol"],
      ["zephi_session_started", "cs2"],
      ["zephi_session_stopped", "cs2"],
    ]);

    stop();
    await running(["valorant"]);
    expect(getActiveSession()).toBeNull();
  });

  it("game detection and each game's tracking decide at once which running game gets a session", async () => {
    const { running } = fakeWatchHost();
    const stop = startGameWatcher("guest");
    await vi.advanceTimersByTimeAsync(0);
    writeSetting("track_lol", false);
    await running(["lol", "cs2"]);
    expect(getActiveSession()?.gameId).toBe("cs2"); // League runs, but is not tracked
    writeSetting("auto_detect_games", false);
    expect(getActiveSession()).toBeNull(); // stopped at once
    await running(["cs2"]);
    expect(getActiveSession()).toBeNull();
    writeSetting("auto_detect_games", true);
    expect(getActiveSession()?.gameId).toBe("cs2");
    writeSetting("track_cs2", false);
    expect(getActiveSession()).toBeNull();
    stop();
  });

  it("a restart for another user keeps the running session and credits that user from then on", async () => {
    const { running } = fakeWatchHost();
    const stopGuest = startGameWatcher("guest");
    await vi.advanceTimersByTimeAsync(0);
    await running(["lol"]);
    const recorder = recordEvents(["zephi_session_started", "zephi_session_stopped", "zephi_reward_granted"]);
    stopGuest();
    const stop = startGameWatcher("local1");
    await vi.advanceTimersByTimeAsync(0);
    await running(["lol"]);
    localStorage.setItem(gameplayCarryKey("local1"), "9");
    await vi.advanceTimersByTimeAsync(TICK);
    await vi.waitFor(() => expect(recorder.events.some((e) => e.name === "zephi_reward_granted")).toBe(true));
    recorder.stop();
    stop();
    expect(recorder.events.map((e) => e.name)).toEqual(["zephi_reward_granted"]);
    expect(recorder.events[0]?.detail).toMatchObject({ userId: "local1", amount: 0.01 });
    expect(localStorage.getItem("zephi_lifetime_earned_local1")).toBe("0.01");
  });

  it("a session started by hand for a game the host has not reported asks for the next poll", async () => {
    const { running, count } = fakeWatchHost();
    startSession("gtav", "GTA V", "guest");
    const stop = startGameWatcher("guest");
    await vi.advanceTimersByTimeAsync(0);
    await running([]);
    expect(getActiveSession()).toBeNull();

    startSession("gtav", "GTA V", "guest");
    await vi.advanceTimersByTimeAsync(0);
    expect(count("watch_running_games")).toBe(2);
    await running([]);
    expect(getActiveSession()).toBeNull();
    await running(["gtav"]);
    startSession("gtav", "GTA V", "guest");
    await vi.advanceTimersByTimeAsync(0);
    expect(count("watch_running_games")).toBe(2);  // it is the running game: nothing to ask
    stop();
  });

  it("a refused watch counts as nothing running", async () => {
    installFakeHost({ ...WATCH_HANDLERS, watch_running_games: () => Promise.reject("no") });
    startSession("lol", "League of Legends", "guest");
    const stop = startGameWatcher("guest");
    await vi.advanceTimersByTimeAsync(0);
    expect(getActiveSession()).toBeNull();
    stop();
  });
});

describe("League watcher", () => {
  it("counts one win per match from the records the host sends", async () => {
    const host = installFakeHost({ watch_league_live_game: () => null, unwatch_league_live_game: () => null });
    const results = [
      { is_in_game: true, is_victory: false },
      { is_in_game: true, is_victory: true },
      { is_in_game: true, is_victory: true },
      { is_in_game: false, is_victory: false },
      null,
      { is_in_game: true, is_victory: true },
    ];
    const recorder = recordEvents(["zephi_league_victory"]);
    const stop = startLeagueWatcher("guest");
    await vi.advanceTimersByTimeAsync(0);
    for (const result of results.slice(0, 3)) host.emit("zephi_league_live_game", result);
    expect(recorder.events).toHaveLength(1);
    expect(loadQuestState().winMatchReady).toBe(true);
    for (const result of results.slice(3)) host.emit("zephi_league_live_game", result);
    stop();
    host.emit("zephi_league_live_game", { is_in_game: false });
    host.emit("zephi_league_live_game", { is_in_game: true, is_victory: true });
    recorder.stop();
    expect(recorder.events.map((e) => e.detail)).toEqual([results[1], results[5]]);
  });
});

describe("loadSessionHistory over stored garbage", () => {
  it.each([
    ["not JSON", "{oops", []],
    ["not a list", '{"a":1}', []],
    [
      "a list of the wrong things",
      '[1, "x", null, [[]], {"id": {}, "gameName": 5, "minutes": "12", "zcEarned": {}}]',
      [{ id: "sess_4", gameId: "", gameName: "", minutes: 12, zcEarned: 0, timestamp: "", mode: "" }],
    ],
  ])("%s reads as the entries that are entries", (_label, stored, expected) => {
    localStorage.setItem("zephi_gameplay_sessions", stored);
    expect(loadSessionHistory()).toEqual(expected);
  });
});
