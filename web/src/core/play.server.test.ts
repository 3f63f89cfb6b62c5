// Gameplay credits against the real backend.
import { afterEach, expect, it, vi } from "vitest";
import { SESSION_TICK_MS, startSession, stopSession, todayGameplayEarned } from "./play";
import { loadQuestState, saveQuestState } from "./quests";
import { nextEvent, sumHundredths } from "../testing/rewardsTestSupport";
import { serverBalance, serverView, signUpAndIn, walletRows } from "../testing/rewardsServerSupport";
import { useCoreService } from "../testing/serverSupport";

const core = useCoreService();

afterEach(() => {
  stopSession();
});

it("a day of play to the cap raises the server balance by exactly 0.60", async () => {
  const user = await signUpAndIn();
  const view = await serverView(core.service, user);
  const before = await serverBalance(view, user.id);
  // The play quests are done already, so only gameplay is credited.
  saveQuestState({ ...loadQuestState(), play15: true, play45: true });

  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
  startSession("cs2", "Counter-Strike 2", user.id);
  for (let tick = 1; tick <= 210; tick++) {
    const ticked = nextEvent("zephi_session_tick");
    await vi.advanceTimersByTimeAsync(SESSION_TICK_MS);
    await ticked;
  }
  stopSession();

  expect(todayGameplayEarned()).toBe(0.6);
  const rows = await walletRows(view, user.id);
  expect(rows.every((row) => row.details?.grantType === "gameplay")).toBe(true);
  expect(rows[0]?.details?.reason).toBe("Counter-Strike 2 Active Playtime");
  expect(sumHundredths(rows.map((row) => Number(row.amount)))).toBe(60);
  expect(Math.round(((await serverBalance(view, user.id)) - before) * 100)).toBe(60);
});
