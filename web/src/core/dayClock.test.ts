import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { startDayClock } from "./dayClock";
import { loadQuestState, saveQuestState } from "./quests";
import { recordEvents } from "../testing/rewardsTestSupport";

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers();
  vi.setSystemTime(new Date("2026-12-18T23:59:58.000Z"));
  vi.spyOn(console, "log").mockImplementation(() => {});
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("day clock", () => {
  it("renews the quest state and announces the new day at 00:00 UTC, once a day", async () => {
    saveQuestState({ ...loadQuestState(), play15: true, adsWatchedToday: 3 });
    const recorder = recordEvents(["zephi_day_changed", "zephi_quests_updated"]);
    const stop = startDayClock();
    try {
      await vi.advanceTimersByTimeAsync(1000);
      expect(recorder.events).toEqual([]);
      await vi.advanceTimersByTimeAsync(2000);
      expect(recorder.events.map((e) => e.name)).toEqual(["zephi_quests_updated", "zephi_day_changed"]);
      expect(recorder.events[0]!.detail).toMatchObject({ date: "2026-12-19", play15: false, adsWatchedToday: 0 });
      expect(recorder.events[1]!.detail).toBe("2026-12-19");
      await vi.advanceTimersByTimeAsync(12 * 60 * 60 * 1000);
      expect(recorder.events).toHaveLength(2);
      await vi.advanceTimersByTimeAsync(12 * 60 * 60 * 1000);
      expect(recorder.events.filter((e) => e.name === "zephi_day_changed").map((e) => e.detail)).toEqual([
        "2026-12-19",
        "2026-12-20",
      ]);
    } finally {
      stop();
      recorder.stop();
    }
  });
});
