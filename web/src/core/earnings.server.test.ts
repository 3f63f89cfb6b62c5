// What a player earned, against the real backend: an outage across 00:00 UTC (the client's clock
// faked just before it), two accounts and the guest taking turns on one PC, and a backend that
// accepts connections and never answers.
import { execFileSync } from "node:child_process";
import { createServer, type AddressInfo, type Socket } from "node:net";
import { join } from "node:path";
import { describe, expect, it, vi } from "vitest";
import { createAccountState } from "./account";
import { isAuthValid, READ_TIMEOUT_MS, subscribeToNotifications, subscribeToUser } from "./backend";
import { startSessionKeeper } from "./sessionKeeper";
import { utcDateOf } from "./days";
import { flushOutbox, readOutbox } from "./grantOutbox";
import { addLocalTransaction, creditedToday, fetchLifetimeEarned, LIFETIME_PREFIX, loadRewardHistory } from "./ledger";
import { dashboardStats, startSession, stopSession, todayGameplayEarned } from "./play";
import { completeQuest, loadQuestState } from "./quests";
import { getCurrentUser, refreshSession, signOut, toggleFavoriteGame } from "./session";
import { claimSponsorClip } from "./sponsor";
import { holdSession, recordEvents } from "../testing/rewardsTestSupport";
import { serverBalance, serverView, signUpAndIn, walletRows } from "../testing/rewardsServerSupport";
import { pointAt, useCoreService } from "../testing/serverSupport";

const core = useCoreService();
function expectNeverFell(values: readonly number[]): void {
  for (let i = 1; i < values.length; i++) expect(values[i]!).toBeGreaterThanOrEqual(values[i - 1]!);
}

describe("an outage across midnight", () => {
  it("keeps each grant's day, changes the day on screen at 00:00 UTC and credits everything once", async () => {
    const user = await signUpAndIn();
    // The account existed yesterday (the server takes no reward for a day before the account).
    const created = new Date(Date.now() - 2 * 86_400_000).toISOString().replace("T", " ");
    execFileSync("sqlite3", [join(core.service.dataDir, "data.db"), `UPDATE users SET created = '${created}' WHERE id = '${user.id}'`]);
    // The client's clock stands just before the last midnight, so both days are ones the server
    // still takes (today and yesterday).
    const realToday = utcDateOf(new Date());
    const yesterday = utcDateOf(new Date(Date.now() - 24 * 60 * 60 * 1000));
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(`${yesterday}T23:59:40.000Z`));
    const account = createAccountState({ location: "http://localhost/", fetchLifetimeEarned: async () => 0 });
    const shown = [account.user.zephiCoins];
    account.subscribe(() => shown.push(account.user.zephiCoins));
    const stop = account.start();
    const days = recordEvents(["zephi_day_changed"]);
    try {
      await core.service.stop();
      await completeQuest("play15", user.id);
      await claimSponsorClip(user.id);
      expect(creditedToday(user.id)).toBe(0.23);

      vi.setSystemTime(new Date(`${realToday}T00:00:05.000Z`));
      // The window shown again after midnight: the day changes without a reload.
      document.dispatchEvent(new Event("visibilitychange"));
      expect(days.events.map((e) => e.detail)).toEqual([realToday]);
      expect(loadQuestState(user.id)).toMatchObject({ date: realToday, play15: false, watchAd: false, adsWatchedToday: 0 });
      expect(dashboardStats().todayCredited).toBe(0);

      await completeQuest("play15", user.id);
      await claimSponsorClip(user.id);
      expect(readOutbox().map((g) => [g.grantType, g.amount, g.day])).toEqual([
        ["quest", 0.08, yesterday],
        ["ad", 0.08, yesterday],
        ["quest", 0.07, yesterday],
        ["quest", 0.08, realToday],
        ["ad", 0.08, realToday],
        ["quest", 0.07, realToday],
      ]);
      expect(getCurrentUser().zephiCoins).toBe(0.46);
      expect(dashboardStats()).toMatchObject({ todayCredited: 0.23, totalEarned: 0.46 });

      await core.service.restart();
      await flushOutbox(user.id);
      expect(readOutbox()).toEqual([]);
      const view = await serverView(core.service, user);
      expect(await serverBalance(view, user.id)).toBeCloseTo(0.46, 10);
      const rows = await walletRows(view, user.id);
      expect(rows.map((r) => (r.details as { day?: string }).day).sort()).toEqual([
        yesterday,
        yesterday,
        yesterday,
        realToday,
        realToday,
        realToday,
      ]);
      expect(getCurrentUser().zephiCoins).toBe(0.46);
      expectNeverFell(shown);
    } finally {
      days.stop();
      stop();
    }
  });
});

describe("two accounts and the guest on one PC", () => {
  it("each keeps its own quests, cap, clips, history and pins", async () => {
    // The guest plays a little, finishes the warm-up quest, watches a clip and pins a game.
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    startSession("cs2", "Counter-Strike 2", "guest");
    await vi.advanceTimersByTimeAsync(10 * 3000);
    stopSession();
    vi.useRealTimers();
    await completeQuest("play15", "guest");
    await claimSponsorClip("guest");
    toggleFavoriteGame(getCurrentUser(), "lol");
    const guestHistory = (await loadRewardHistory("guest")).map((e) => e.title);
    expect(guestHistory).toContain("Daily Quest: Warmup (Play 15 mins)");

    const a = await signUpAndIn();
    expect(loadQuestState()).toMatchObject({ play15: false, watchAd: false, adsWatchedToday: 0 });
    expect(todayGameplayEarned()).toBe(0);
    expect(dashboardStats()).toMatchObject({ todayEarned: 0, todayCredited: 0 });
    expect(await loadRewardHistory(a.id)).toEqual([]);
    expect(getCurrentUser().favoriteGames).toEqual([]);
    await completeQuest("play15", a.id);
    await claimSponsorClip(a.id);
    toggleFavoriteGame(getCurrentUser(), "valorant");
    expect((await loadRewardHistory(a.id)).map((e) => e.title).sort()).toEqual([
      "Daily Quest: Sponsor Clip (Watch Ad)",
      "Daily Quest: Warmup (Play 15 mins)",
      "Rewarded Sponsor Stream",
    ]);
    // Pins survive every mapping of the server record and a restart.
    expect((await refreshSession()).favoriteGames).toEqual(["valorant"]);

    signOut();
    const b = await signUpAndIn();
    expect(loadQuestState()).toMatchObject({ play15: false, adsWatchedToday: 0 });
    expect(await loadRewardHistory(b.id)).toEqual([]);
    expect(getCurrentUser().favoriteGames).toEqual([]);

    signOut();
    expect(getCurrentUser().id).toBe("guest");
    expect(loadQuestState()).toMatchObject({ play15: true, watchAd: true, adsWatchedToday: 1 });
    expect(todayGameplayEarned()).toBe(0.03);
    // Today is every credit of the day, and never more than the lifetime total.
    expect(dashboardStats()).toMatchObject({ todayEarned: 0.03, todayCredited: 0.26, totalEarned: 0.26 });
    expect(getCurrentUser().favoriteGames).toEqual(["lol"]);
    expect((await loadRewardHistory("guest")).map((e) => e.title)).toEqual(guestHistory);

    expect(readOutbox()).toEqual([]);
    expect(await serverBalance(await serverView(core.service, a), a.id)).toBeCloseTo(0.23, 10);
    expect(await serverBalance(await serverView(core.service, b), b.id)).toBe(0);
  });
});

describe("session renewals", () => {
  it("renew the session after the machine slept and when the window is shown again", async () => {
    await signUpAndIn();
    const refreshes = () =>
      fetchSpy.mock.calls.filter(([input]) => String(input instanceof Request ? input.url : input).includes("/auth-refresh")).length;
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "Date"] });
    let renewed = 0;
    const stop = startSessionKeeper({ checkMs: 60_000, onRenewed: () => (renewed += 1) });
    try {
      await vi.advanceTimersByTimeAsync(60_000);
      expect(refreshes()).toBe(0);
      // Asleep: the clock moves on while no timer runs.
      vi.setSystemTime(Date.now() + 30 * 60_000);
      await vi.advanceTimersByTimeAsync(60_000);
      await vi.waitFor(() => expect(renewed).toBe(1));
      expect(refreshes()).toBe(1);
      vi.setSystemTime(Date.now() + 60_000);
      document.dispatchEvent(new Event("visibilitychange"));
      await vi.waitFor(() => expect(renewed).toBe(2));
      expect(refreshes()).toBe(2);
      expect(isAuthValid()).toBe(true);
    } finally {
      stop();
    }
  });
});

describe("a backend that accepts connections and never answers", () => {
  // The page points at a server that takes every connection and never says a word.
  async function withSilentBackend(body: () => Promise<void>): Promise<void> {
    const sockets: Socket[] = [];
    const silent = createServer((socket) => sockets.push(socket));
    await new Promise<void>((resolve) => silent.listen(0, "127.0.0.1", resolve));
    pointAt(`http://127.0.0.1:${(silent.address() as AddressInfo).port}`);
    try {
      await body();
    } finally {
      vi.useRealTimers();
      for (const socket of sockets) socket.destroy();
      silent.close();
      pointAt(core.service.url);
    }
  }

  it("gives up within seconds: the history falls back to the local list, the lifetime to the stored figure", () =>
    withSilentBackend(async () => {
      holdSession("player0000000001", { username: "silent", balance: 1 });
      addLocalTransaction("Daily Quest: Warmup (Play 15 mins)", "earn", 0.08, "player0000000001");
      localStorage.setItem(LIFETIME_PREFIX + "player0000000001", "2.5");
      const started = Date.now();
      const [history, lifetime, refreshed] = await Promise.all([
        loadRewardHistory("player0000000001"),
        fetchLifetimeEarned("player0000000001"),
        refreshSession(),
      ]);
      expect(Date.now() - started).toBeLessThan(8000);
      expect(history.map((e) => e.title)).toEqual(["Daily Quest: Warmup (Play 15 mins)"]);
      expect(lifetime).toBe(2.5);
      expect(refreshed).toMatchObject({ id: "player0000000001", zephiCoins: 1 });
    }));

  it("waits on for a realtime subscription past the read timeout: one given up on would be made later and never released", () =>
    withSilentBackend(async () => {
      vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
      const outcomes: string[] = [];
      for (const made of [subscribeToUser("player0000000001", () => {}), subscribeToNotifications("player0000000001", () => {})]) {
        made.then(
          () => outcomes.push("made"),
          () => outcomes.push("given up"),
        );
      }
      await vi.advanceTimersByTimeAsync(READ_TIMEOUT_MS + 1000);
      expect(outcomes).toEqual([]);
    }));
});
