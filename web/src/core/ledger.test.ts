// Local behaviour of the ledger; server effects are in ledger.server.test.ts.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import {
  addLocalTransaction,
  fetchLifetimeEarned,
  formatActivityDate,
  grantReward,
  grantTitle,
  LIFETIME_PREFIX,
  loadRewardHistory,
  LOCAL_TRANSACTIONS_KEY,
  localTransactionsKey,
  roundTo,
} from "./ledger";
import { localTransactions, recordEvents } from "../testing/rewardsTestSupport";
import { getCurrentUser, guestUser, saveSession } from "./session";

beforeAll(() => {
  vi.stubEnv("VITE_ZEPHION_API_URL", "http://127.0.0.1:9");
});

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "log").mockImplementation(() => {});
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("rounding", () => {
  it.each([
    [1.314, 2, 1.31],
    [1.005, 2, 1.01],
    [0.1 + 0.2, 2, 0.3],
    [2.675, 2, 2.68],
    [0.5985, 4, 0.5985],
    [0.0015, 3, 0.002],
    [Number.NaN, 2, 0],
  ])("roundTo(%d, %i) is %d", (value, decimals, expected) => {
    expect(roundTo(value, decimals)).toBe(expected);
  });
});

describe("grantReward", () => {
  it("a guest grant touches no server and updates totals, history and both events in order", async () => {
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    const recorder = recordEvents(["zephi_balance_updated", "zephi_reward_granted", "zephi_history_updated"]);
    const first = await grantReward("guest", "quest", 0.08, "Daily Quest: Warmup (Play 15 mins)");
    const second = await grantReward("guest", "ad", 0.0849);
    recorder.stop();

    expect(fetchSpy).not.toHaveBeenCalled();
    expect(first).toEqual({ nextCoins: 0.08, nextLifetime: 0.08 });
    expect(second).toEqual({ nextCoins: 0.16, nextLifetime: 0.16 });
    expect(localStorage.getItem(LIFETIME_PREFIX + "guest")).toBe("0.16");
    expect(getCurrentUser()).toMatchObject({ id: "guest", zephiCoins: 0.16, lifetimeEarned: 0.16 });
    expect(localTransactions().map((e) => [e.title, e.type, e.zcAmount, e.date])).toEqual([
      ["ad reward", "earn", 0.08, "Just now"],
      ["Daily Quest: Warmup (Play 15 mins)", "earn", 0.08, "Just now"],
    ]);
    expect(recorder.events.map((e) => e.name)).toEqual([
      "zephi_history_updated",
      "zephi_balance_updated",
      "zephi_reward_granted",
      "zephi_history_updated",
      "zephi_balance_updated",
      "zephi_reward_granted",
    ]);
    expect(recorder.events[1]?.detail).toBe(0.08);
    expect(recorder.events[5]?.detail).toStrictEqual({
      userId: "guest",
      amount: 0.08,
      grantType: "ad",
      nextCoins: 0.16,
      nextLifetime: 0.16,
    });
    expect((recorder.events[2]?.detail as { reason?: string }).reason).toBe("Daily Quest: Warmup (Play 15 mins)");
  });

  it("adds to the current user's coins and the id's stored lifetime, rounded to cents", async () => {
    saveSession({ ...guestUser(), id: "local1", username: "Local", zephiCoins: 1.234 });
    localStorage.setItem(LIFETIME_PREFIX + "local1", "2");
    const result = await grantReward("local1", "quest", 0.08, "Daily Quest Completed");
    expect(result).toEqual({ nextCoins: 1.31, nextLifetime: 2.08 });
    expect(getCurrentUser()).toMatchObject({ id: "local1", zephiCoins: 1.31, lifetimeEarned: 2.08 });
    expect(localStorage.getItem(LIFETIME_PREFIX + "local1")).toBe("2.08");
  });

  it("keeps the lifetime total under the id as passed: an empty id is not the guest", async () => {
    localStorage.setItem(LIFETIME_PREFIX + "guest", "1");
    const result = await grantReward("", "quest", 0.05);
    expect(result.nextLifetime).toBe(0.05);
    expect(localStorage.getItem(LIFETIME_PREFIX)).toBe("0.05");
    expect(localStorage.getItem(LIFETIME_PREFIX + "guest")).toBe("1");
  });

  it("keeps the 30 newest local entries, each with its own id", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2026-12-18T12:00:00Z"));
    for (let i = 1; i <= 31; i++) addLocalTransaction(`grant ${i}`, "earn", 0.01);
    const list = localTransactions();
    expect(list).toHaveLength(30);
    expect(new Set(list.map((e) => e.id)).size).toBe(30);
    expect(list.every((e) => /^tx_\d+$/.test(e.id))).toBe(true);
    expect(list[0]?.title).toBe("grant 31");
    expect(list[29]?.title).toBe("grant 2");
  });

  it("leaves an unreadable local list alone and sends no history event", () => {
    localStorage.setItem(LOCAL_TRANSACTIONS_KEY, "{broken");
    const recorder = recordEvents(["zephi_history_updated"]);
    addLocalTransaction("x", "earn", 1);
    recorder.stop();
    expect(localStorage.getItem(localTransactionsKey("guest"))).toBe("{broken");
    expect(recorder.events).toEqual([]);
  });
});

describe("history and lifetime without a server", () => {
  it("falls back to the user's own local list and the stored lifetime", async () => {
    addLocalTransaction("Rewarded Sponsor Stream", "earn", 0.08, "someone");
    addLocalTransaction("Daily Streak Bonus (Day 1)", "earn", 0.05);
    localStorage.setItem(LIFETIME_PREFIX + "someone", "4.25");
    expect((await loadRewardHistory("someone")).map((e) => e.title)).toEqual(["Rewarded Sponsor Stream"]);
    expect((await loadRewardHistory("")).map((e) => e.title)).toEqual(["Daily Streak Bonus (Day 1)"]);
    expect((await loadRewardHistory("guest")).map((e) => e.title)).toEqual(["Daily Streak Bonus (Day 1)"]);
    expect(await fetchLifetimeEarned("someone")).toBe(4.25);
    expect(await fetchLifetimeEarned("guest")).toBe(0);
  });
});

describe("titles and dates", () => {
  it.each([
    ["ad", "Partner Sponsor Video Clip"],
    ["quest", "Daily Quest Completed"],
    ["starter", "Daily Streak Bonus"],
    ["gameplay", "Gameplay Session Verification"],
    ["referral", "Desktop Reward"],
    ["", "Desktop Reward"],
    ["toString", "Desktop Reward"],
  ])("grant type %s reads %s", (type, title) => {
    expect(grantTitle(type)).toBe(title);
  });

  it("formats activity dates relative to now", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2026, 11, 18, 15, 30));
    expect(formatActivityDate()).toBe("Recently");
    expect(formatActivityDate(null)).toBe("Recently");
    expect(formatActivityDate("not a date")).toBe("Recently");

    const earlierToday = new Date(2026, 11, 18, 9, 5);
    const serverText = earlierToday.toISOString().replace("T", " ");
    expect(formatActivityDate(serverText)).toMatch(/^Today, .*\b0?9.05\b/);

    const lateYesterday = new Date(2026, 11, 17, 23, 0);
    expect(formatActivityDate(lateYesterday)).not.toMatch(/^Today/);
    expect(formatActivityDate(lateYesterday)).toMatch(/17/);
    expect(formatActivityDate(new Date(2026, 11, 15, 12, 0).getTime())).toMatch(/15/);
  });
});

describe("local transactions over stored garbage", () => {
  it("keeps only entries, with fields of the wrong type read as empty or 0", async () => {
    localStorage.setItem(
      LOCAL_TRANSACTIONS_KEY,
      '[1, "x", null, [[]], {"id": {}, "title": "Daily Quest Completed", "zcAmount": "0.08"}]',
    );
    expect(await loadRewardHistory("guest")).toEqual([
      { id: "", title: "Daily Quest Completed", date: "", type: "", zcAmount: 0.08 },
    ]);
  });
});
