import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import {
  claimBonusPack,
  claimStreak,
  completeQuest,
  freshQuestState,
  loadQuestState,
  loadStreak,
  markWinReady,
  QUEST_STATE_KEY,
  questStateKey,
  questsCompletedCount,
  saveQuestState,
  STREAK_COUNT_PREFIX,
  STREAK_DATE_PREFIX,
  type QuestState,
} from "./quests";
import { localTransactions, recordEvents } from "../testing/rewardsTestSupport";
import { getCurrentUser } from "./session";

const DAY = 24 * 60 * 60 * 1000;

function storedState(): QuestState {
  return JSON.parse(localStorage.getItem(questStateKey(getCurrentUser().id)) ?? "null") as QuestState;
}

function questState(overrides: Partial<QuestState>): QuestState {
  return { ...freshQuestState(), ...overrides };
}

beforeAll(() => {
  // Nothing listens there: credits for named users fail fast and stay local.
  vi.stubEnv("VITE_ZEPHION_API_URL", "http://127.0.0.1:9");
});

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date("2026-12-18T12:00:00Z"));
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("quest state of the day", () => {
  it.each([
    ["nothing stored", null],
    ["unreadable JSON", "{not json"],
    ["a record of yesterday", JSON.stringify({ date: "2026-12-17", play15: true, watchAd: true, adsWatchedToday: 3 })],
  ])("%s is replaced by a fresh record for today and announced", (_label, stored) => {
    if (stored !== null) localStorage.setItem(QUEST_STATE_KEY, stored);
    const recorder = recordEvents(["zephi_quests_updated"]);
    const state = loadQuestState();
    recorder.stop();
    const fresh = questState({ date: "2026-12-18" });
    expect(state).toEqual(fresh);
    expect(storedState()).toEqual(fresh);
    expect(recorder.events).toEqual([{ name: "zephi_quests_updated", detail: fresh }]);
  });

  it("keeps today's record and resets at 00:00 UTC", () => {
    saveQuestState(questState({ play15: true, adsWatchedToday: 2 }));
    vi.setSystemTime(new Date("2026-12-18T23:59:59Z"));
    expect(loadQuestState()).toMatchObject({ play15: true, adsWatchedToday: 2 });
    vi.setSystemTime(new Date("2026-12-19T00:00:01Z"));
    expect(loadQuestState()).toMatchObject({ date: "2026-12-19", play15: false, adsWatchedToday: 0 });
  });

  it("counts the four quests done", () => {
    expect(questsCompletedCount(questState({ play15: true, winMatch: true, bonusPackClaimed: true }))).toBe(2);
  });
});

describe("completing quests", () => {
  it("credits the quest once even when a second call comes before the first finishes", async () => {
    const [first, second] = await Promise.all([completeQuest("play45", "guest"), completeQuest("play45", "guest")]);
    expect(first.play45).toBe(true);
    expect(second.play45).toBe(true);
    const entries = localTransactions();
    expect(entries.map((e) => [e.title, e.zcAmount])).toEqual([["Daily Quest: Endurance (Play 45 mins)", 0.15]]);
    await completeQuest("play45", "guest");
    expect(localTransactions()).toHaveLength(1);
  });

  it("marks a win ready once, and claiming the win clears the mark", async () => {
    expect(markWinReady("winMatch").winMatchReady).toBe(true);
    const again = recordEvents(["zephi_quests_updated"]);
    markWinReady("winMatch");
    again.stop();
    expect(again.events.filter((e) => e.name === "zephi_quests_updated")).toHaveLength(0);

    const done = await completeQuest("winMatch", "guest");
    expect(done).toMatchObject({ winMatch: true, winMatchReady: false });
    expect(storedState()).toMatchObject({ winMatch: true, winMatchReady: false });
    expect(localTransactions()[0]).toMatchObject({ title: "Daily Quest: Competitive (Win 1 match)", zcAmount: 0.1 });

    expect(markWinReady("winMatch").winMatchReady).toBe(false);
  });

  it("pays the bonus pack once the play and clip quests are done, even with the win open", async () => {
    saveQuestState(questState({ play15: true, play45: false, watchAd: true }));
    await claimBonusPack("guest");
    expect(localTransactions()).toHaveLength(0);

    saveQuestState(questState({ play15: true, play45: true, watchAd: true }));
    const state = await claimBonusPack("guest");
    expect(state.bonusPackClaimed).toBe(true);
    await claimBonusPack("guest");
    expect(localTransactions().map((e) => [e.title, e.zcAmount])).toEqual([
      ["Daily Bonus Pack (All Quests Completed)", 0.1],
    ]);
  });
});

describe("streak", () => {
  // "x" completed, "o" current, "-" upcoming
  const mark = { completed: "x", current: "o", upcoming: "-" } as const;
  const states = async (user: string) =>
    (await loadStreak(user)).days.map((d) => mark[d.state]).join("");

  it("starts at day 1 with nothing stored", async () => {
    const status = await loadStreak("u1");
    expect(status).toMatchObject({ streakCount: 1, canClaimToday: true, todayReward: 0.05 });
    expect(status.days.map((d) => [d.name, d.dayNumber, d.reward])).toEqual([
      ["MON", 1, 0.05],
      ["TUE", 2, 0.08],
      ["WED", 3, 0.12],
      ["THU", 4, 0.15],
      ["FRI", 5, 0.18],
      ["SAT", 6, 0.22],
      ["SUN", 7, 0.4],
    ]);
    expect(await states("u1")).toBe("o------");
  });

  it("claiming day 3 moves the streak to 4, shown as claimed today and as current tomorrow", async () => {
    localStorage.setItem(STREAK_DATE_PREFIX + "u1", "2026-12-17");
    localStorage.setItem(STREAK_COUNT_PREFIX + "u1", "3");
    const recorder = recordEvents(["zephi_streak_claimed"]);
    const result = await claimStreak("u1", 3);
    recorder.stop();
    expect(result.nextLifetime).toBe(0.12);
    expect(recorder.events[0]?.detail).toEqual({ nextStreak: 4, reward: 0.12 });
    expect(localStorage.getItem(STREAK_COUNT_PREFIX + "u1")).toBe("4");
    expect(localTransactions("u1")[0]).toMatchObject({ title: "Daily Streak Bonus (Day 3)", zcAmount: 0.12 });

    expect(await loadStreak("u1")).toMatchObject({ streakCount: 4, canClaimToday: false });
    expect(await states("u1")).toBe("xxxx---");

    vi.setSystemTime(Date.now() + DAY);
    expect(await loadStreak("u1")).toMatchObject({ streakCount: 4, canClaimToday: true, todayReward: 0.15 });
    expect(await states("u1")).toBe("xxxo---");
  });

  it("day 7 wraps to 1", async () => {
    await claimStreak("u1", 7);
    expect(localStorage.getItem(STREAK_COUNT_PREFIX + "u1")).toBe("1");
    expect(await loadStreak("u1")).toMatchObject({ streakCount: 1, canClaimToday: false });
    expect(await states("u1")).toBe("x------");
  });

  it("two days without a claim break the streak and rewrite the stored count", async () => {
    localStorage.setItem(STREAK_DATE_PREFIX + "u1", "2026-12-16");
    localStorage.setItem(STREAK_COUNT_PREFIX + "u1", "5");
    expect(await loadStreak("u1")).toMatchObject({ streakCount: 1, canClaimToday: true, todayReward: 0.05 });
    expect(localStorage.getItem(STREAK_COUNT_PREFIX + "u1")).toBe("1");
  });

  it("keeps an empty user id under the guest keys but credits with the id as passed", async () => {
    const recorder = recordEvents(["zephi_reward_granted"]);
    await claimStreak("", 1);
    recorder.stop();
    expect(localStorage.getItem(STREAK_COUNT_PREFIX + "guest")).toBe("2");
    expect(localStorage.getItem(STREAK_DATE_PREFIX + "guest")).toBe("2026-12-18");
    expect(recorder.events[0]?.detail).toMatchObject({ userId: "", grantType: "starter", amount: 0.05 });
  });
});
