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
});

describe("game watcher", () => {
  function fakeDetector(initial: string[]) {
    let running = initial;
    const host = installFakeHost({
      detect_running_games: () => running,
      check_league_live_game: () => ({ is_in_game: false, is_victory: false }),
    });
    return { host, set: (ids: string[]) => (running = ids) };
  }

  it("does nothing outside the native host", async () => {
    const stop = startGameWatcher("guest");
    await vi.advanceTimersByTimeAsync(20_000);
    expect(getActiveSession()).toBeNull();
    stop();
  });

  it("starts, keeps, switches and stops sessions from the running list", async () => {
    const detector = fakeDetector(["lol", "cs2"]);
    const recorder = recordEvents(["zephi_session_started", "zephi_session_stopped"]);
    const stop = startGameWatcher("guest");
    await vi.advanceTimersByTimeAsync(4999);
    expect(getActiveSession()).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(getActiveSession()).toMatchObject({ gameId: "lol", gameName: "League of Legends" });
    await vi.advanceTimersByTimeAsync(5000);
    expect(recorder.events.filter((e) => e.name === "zephi_session_started")).toHaveLength(1);

    detector.set(["cs2"]);
    await vi.advanceTimersByTimeAsync(5000);
    expect(getActiveSession()?.gameId).toBe("cs2");
    expect(loadSessionHistory()[0]).toMatchObject({ gameId: "lol", minutes: 3 });

    detector.set(["notagame"]);
    await vi.advanceTimersByTimeAsync(5000);
    expect(getActiveSession()?.gameId).toBe("cs2");

    detector.set([]);
    await vi.advanceTimersByTimeAsync(5000);
    expect(getActiveSession()).toBeNull();
    recorder.stop();
    expect(recorder.events.map((e) => [e.name, (e.detail as PlaySessionRecord).gameId])).toEqual([
      ["zephi_session_started", "lol"],
      ["zephi_session_stopped", "lol"],
      ["zephi_session_started", "cs2"],
      ["zephi_session_stopped", "cs2"],
    ]);

    stop();
    detector.set(["valorant"]);
    await vi.advanceTimersByTimeAsync(15_000);
    expect(getActiveSession()).toBeNull();
    const detectCalls = detector.host.calls.filter((c) => c.command === "detect_running_games");
    expect(detectCalls[0]?.args).toMatchObject({ games: expect.arrayContaining([{ id: "lol", executable: "League of Legends.exe" }]) });
  });

  it("a restart for another user keeps the running session and credits that user from then on", async () => {
    fakeDetector(["lol"]);
    const stopGuest = startGameWatcher("guest");
    await vi.advanceTimersByTimeAsync(5000);
    const recorder = recordEvents(["zephi_session_started", "zephi_session_stopped", "zephi_reward_granted"]);
    stopGuest();
    const stop = startGameWatcher("local1");
    localStorage.setItem(gameplayCarryKey("local1"), "9");
    await vi.advanceTimersByTimeAsync(TICK);
    await vi.waitFor(() => expect(recorder.events.some((e) => e.name === "zephi_reward_granted")).toBe(true));
    recorder.stop();
    stop();
    expect(recorder.events.map((e) => e.name)).toEqual(["zephi_reward_granted"]);
    expect(recorder.events[0]?.detail).toMatchObject({ userId: "local1", amount: 0.01 });
    expect(localStorage.getItem("zephi_lifetime_earned_local1")).toBe("0.01");
  });

  it("stops a session started by hand for a game that is not running", async () => {
    fakeDetector([]);
    startSession("gtav", "GTA V", "guest");
    const stop = startGameWatcher("guest");
    await vi.advanceTimersByTimeAsync(5000);
    expect(getActiveSession()).toBeNull();
    stop();
  });

  it("does not poll again while the native answer is still outstanding", async () => {
    let answer: (ids: string[]) => void = () => undefined;
    const host = installFakeHost({
      detect_running_games: () => new Promise<string[]>((resolve) => (answer = resolve)),
      check_league_live_game: () => null,
    });
    const recorder = recordEvents(["zephi_session_started"]);
    const stop = startGameWatcher("guest");
    await vi.advanceTimersByTimeAsync(20_000);
    expect(host.calls.filter((c) => c.command === "detect_running_games")).toHaveLength(1);
    answer(["minecraft"]);
    await vi.advanceTimersByTimeAsync(0);
    expect(getActiveSession()?.gameId).toBe("minecraft");
    await vi.advanceTimersByTimeAsync(5000);
    expect(host.calls.filter((c) => c.command === "detect_running_games")).toHaveLength(2);
    answer(["minecraft"]);
    await vi.advanceTimersByTimeAsync(0);
    recorder.stop();
    expect(recorder.events).toHaveLength(1);
    stop();
  });

  it("a stopped watcher whose poll answers late starts nothing", async () => {
    let answer: (ids: string[]) => void = () => undefined;
    installFakeHost({
      detect_running_games: () => new Promise<string[]>((resolve) => (answer = resolve)),
      check_league_live_game: () => null,
    });
    const stop = startGameWatcher("guest");
    await vi.advanceTimersByTimeAsync(5000);
    stop();
    answer(["lol"]);
    await vi.advanceTimersByTimeAsync(0);
    expect(getActiveSession()).toBeNull();
  });
});

describe("League watcher", () => {
  it("counts one win per match", async () => {
    const results = [
      { is_in_game: true, is_victory: false },
      { is_in_game: true, is_victory: true },
      { is_in_game: true, is_victory: true },
      { is_in_game: false, is_victory: false },
      null,
      { is_in_game: true, is_victory: true },
    ];
    let index = 0;
    installFakeHost({ check_league_live_game: () => results[Math.min(index++, results.length - 1)] });
    const recorder = recordEvents(["zephi_league_victory"]);
    const stop = startLeagueWatcher("guest");
    await vi.advanceTimersByTimeAsync(4000 * 3);
    expect(recorder.events).toHaveLength(1);
    expect(loadQuestState().winMatchReady).toBe(true);
    await vi.advanceTimersByTimeAsync(4000 * 3);
    stop();
    recorder.stop();
    expect(recorder.events.map((e) => e.detail)).toEqual([results[1], results[5]]);
    await vi.advanceTimersByTimeAsync(8000);
    expect(index).toBe(6);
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
