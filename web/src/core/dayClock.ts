// Changes the day on screen at 00:00 UTC without a reload: today's quest state is renewed (every
// quest view follows it) and `zephi_day_changed` tells the other figures to take theirs again.
import { msUntilUtcMidnight, todayUtc } from "./days";
import { emit } from "./events";
import { loadQuestState } from "./quests";
import { onPageVisibility } from "./visibility";

/** Starts the clock; returns the stop. */
export function startDayClock(): () => void {
  let day = todayUtc();
  let timer: ReturnType<typeof setTimeout> | null = null;

  const check = () => {
    const now = todayUtc();
    if (now !== day) {
      day = now;
      loadQuestState();
      emit("zephi_day_changed", now);
    }
  };
  const schedule = () => {
    // A little past midnight, so the clock reads the new day when it fires.
    timer = setTimeout(() => {
      check();
      schedule();
    }, msUntilUtcMidnight() + 250);
  };

  schedule();
  // A machine that slept through midnight fires the timer late; showing the window checks at once.
  const offVisibility = onPageVisibility((hidden) => {
    if (!hidden) check();
  });
  return () => {
    if (timer !== null) clearTimeout(timer);
    offVisibility();
  };
}
