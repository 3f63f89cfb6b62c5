import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { loadQuestState, questStateKey, saveQuestState } from "./quests";
import { localTransactions } from "../testing/rewardsTestSupport";
import {
  claimSponsorClip,
  countdownProgress,
  openCountdown,
  SponsorCountdown,
  tickCountdown,
  type SponsorCountdownState,
} from "./sponsor";

beforeAll(() => {
  vi.stubEnv("VITE_ZEPHION_API_URL", "http://127.0.0.1:9");
});

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "Date"] });
  vi.setSystemTime(new Date("2026-12-18T09:00:00Z"));
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("claimSponsorClip", () => {
  it("the first clip of the day credits the clip and the watch quest", async () => {
    const result = await claimSponsorClip("guest");
    expect(result).toEqual({ granted: 0.08, count: 1, capReached: false });
    expect(localTransactions().map((e) => [e.title, e.zcAmount])).toEqual([
      ["Daily Quest: Sponsor Clip (Watch Ad)", 0.07],
      ["Rewarded Sponsor Stream", 0.08],
    ]);
    expect(loadQuestState()).toMatchObject({ watchAd: true, adsWatchedToday: 1 });
  });

  it("caps at five clips a day and the sixth credits nothing", async () => {
    const results = [];
    for (let i = 0; i < 6; i++) results.push(await claimSponsorClip("guest"));
    expect(results.map((r) => [r.granted, r.count, r.capReached])).toEqual([
      [0.08, 1, false],
      [0.08, 2, false],
      [0.08, 3, false],
      [0.08, 4, false],
      [0.08, 5, true],
      [0, 5, true],
    ]);
    expect(localTransactions().filter((e) => e.title === "Rewarded Sponsor Stream")).toHaveLength(5);
  });

  it("counts again from one on a new UTC day", async () => {
    saveQuestState({ ...loadQuestState(), date: "2026-12-17", adsWatchedToday: 5, watchAd: true });
    expect(JSON.parse(localStorage.getItem(questStateKey("guest")) ?? "{}").date).toBe("2026-12-17");
    expect(await claimSponsorClip("guest")).toEqual({ granted: 0.08, count: 1, capReached: false });
  });

  it("two claims at once stay under the cap", async () => {
    saveQuestState({ ...loadQuestState(), adsWatchedToday: 4, watchAd: true });
    const both = await Promise.all([claimSponsorClip("guest"), claimSponsorClip("guest")]);
    expect(both.map((r) => r.granted)).toEqual([0.08, 0]);
    expect(loadQuestState().adsWatchedToday).toBe(5);
  });
});

describe("countdown rules", () => {
  it("counts 15 seconds down to ready and then stays", () => {
    let state: SponsorCountdownState = openCountdown();
    expect(state).toMatchObject({ open: true, remaining: 15, ready: false });
    expect(countdownProgress(state)).toBe(0);
    for (let i = 0; i < 14; i++) state = tickCountdown(state);
    expect(state).toMatchObject({ remaining: 1, ready: false });
    state = tickCountdown(state);
    expect(state).toMatchObject({ remaining: 0, ready: true });
    expect(countdownProgress(state)).toBe(1);
    expect(tickCountdown(state)).toBe(state);
  });
});

describe("the dialog driver", () => {
  function makeDialog(userId = "guest") {
    const claimed: number[] = [];
    const closed: number[] = [];
    const states: SponsorCountdownState[] = [];
    const dialog = new SponsorCountdown({
      onChange: (s) => states.push(s),
      onRewardClaimed: (amount) => claimed.push(amount),
      onClose: () => closed.push(Date.now()),
      currentUserId: () => userId,
    });
    return { dialog, claimed, closed, states };
  }

  it("cannot be closed or claimed while counting", async () => {
    const { dialog, claimed, closed } = makeDialog();
    dialog.open();
    await vi.advanceTimersByTimeAsync(14_000);
    expect(dialog.current).toMatchObject({ remaining: 1, ready: false });
    expect(dialog.requestClose()).toBe(false);
    await dialog.pressAction();
    expect(claimed).toEqual([]);
    expect(closed).toEqual([]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(dialog.current).toMatchObject({ remaining: 0, ready: true });
    expect(vi.getTimerCount()).toBe(0);
  });

  it("holds the count while the window is hidden and goes on when it is shown", async () => {
    const setHidden = (hidden: boolean) => {
      Object.defineProperty(document, "visibilityState", {
        configurable: true,
        get: () => (hidden ? "hidden" : "visible"),
      });
      document.dispatchEvent(new Event("visibilitychange"));
    };
    try {
      const { dialog } = makeDialog();
      dialog.open();
      await vi.advanceTimersByTimeAsync(5000);
      setHidden(true);
      await vi.advanceTimersByTimeAsync(60_000);
      expect(dialog.current).toMatchObject({ remaining: 10, ready: false });
      expect(vi.getTimerCount()).toBe(0);
      setHidden(false);
      await vi.advanceTimersByTimeAsync(10_000);
      expect(dialog.current).toMatchObject({ remaining: 0, ready: true });
      // Once ready, being hidden and shown again starts nothing.
      setHidden(true);
      setHidden(false);
      expect(vi.getTimerCount()).toBe(0);
      dialog.dispose();
    } finally {
      Reflect.deleteProperty(document, "visibilityState");
    }
  });

  it("a double press credits one clip and closes", async () => {
    const { dialog, claimed, closed } = makeDialog();
    dialog.open();
    await vi.advanceTimersByTimeAsync(15_000);
    await Promise.all([dialog.pressAction(), dialog.pressAction()]);
    expect(claimed).toEqual([0.08]);
    expect(closed).toHaveLength(1);
    expect(loadQuestState().adsWatchedToday).toBe(1);
    expect(dialog.current).toMatchObject({ open: false, remaining: 15, ready: false });
  });

  it("closing after the countdown credits nothing and the next opening starts at 15", async () => {
    const { dialog, claimed } = makeDialog();
    dialog.open();
    await vi.advanceTimersByTimeAsync(15_000);
    expect(dialog.requestClose()).toBe(true);
    expect(claimed).toEqual([]);
    expect(localTransactions()).toEqual([]);
    dialog.open();
    expect(dialog.current).toMatchObject({ open: true, remaining: 15, ready: false });
    await vi.advanceTimersByTimeAsync(3000);
    expect(dialog.current.remaining).toBe(12);
  });

  it("when capped the action only closes", async () => {
    saveQuestState({ ...loadQuestState(), adsWatchedToday: 5, watchAd: true });
    const { dialog, claimed, closed } = makeDialog();
    dialog.open();
    await vi.advanceTimersByTimeAsync(15_000);
    await dialog.pressAction();
    expect(claimed).toEqual([]);
    expect(closed).toHaveLength(1);
    expect(localTransactions()).toEqual([]);
  });
});
