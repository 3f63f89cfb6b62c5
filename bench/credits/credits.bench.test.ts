// Credit latency against the backend: one signed-in grant (a wallet transaction and a
// balance increment), and a whole day of play to the cap through the session timer.
import { afterAll, beforeAll, it, vi } from "vitest";
import type { RunningService } from "../../testkit/service";
import { grantReward } from "../../web/src/core/ledger";
import { SESSION_TICK_MS, startSession, stopSession } from "../../web/src/core/play";
import { loadQuestState, saveQuestState } from "../../web/src/core/quests";
import { nextEvent } from "../../web/src/testing/rewardsTestSupport";
import { signUpAndIn } from "../../web/src/testing/rewardsServerSupport";
import { freshPage, startCoreService } from "../../web/src/testing/serverSupport";

const GRANTS = Number(process.env.CREDITS_BENCH_GRANTS ?? 200);

let service: RunningService;

beforeAll(async () => {
  service = await startCoreService();
  vi.spyOn(console, "log").mockImplementation(() => {});
});

afterAll(async () => {
  await service?.stop();
});

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? 0;
}

function report(line: string): void {
  process.stdout.write(line + "\n");
}

it("measures credits", async () => {
  const times: number[] = [];
  let user = { id: "" };
  for (let i = 0; i < GRANTS; i++) {
    // The server accepts 0.50 ZC of quests a day per user: a fresh user every 50 grants keeps
    // each one on the accepted path (transaction and balance increment).
    if (i % 50 === 0) {
      freshPage();
      user = await signUpAndIn();
    }
    const start = performance.now();
    await grantReward(user.id, "quest", 0.01, "bench");
    times.push(performance.now() - start);
  }
  const p95 = [...times].sort((a, b) => a - b)[Math.floor(times.length * 0.95)] ?? 0;
  report(`signed-in grant: median ${median(times).toFixed(1)} ms, p95 ${p95.toFixed(1)} ms over ${GRANTS}` +
    ` (target: well under the ${SESSION_TICK_MS} ms tick)`);

  freshPage();
  const player = await signUpAndIn();
  saveQuestState({ ...loadQuestState(), play15: true, play45: true });
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
  const dayStart = performance.now();
  startSession("cs2", "Counter-Strike 2", player.id);
  for (let tick = 0; tick < 200; tick++) {
    const ticked = nextEvent("zephi_session_tick");
    await vi.advanceTimersByTimeAsync(SESSION_TICK_MS);
    await ticked;
  }
  stopSession();
  vi.useRealTimers();
  const dayMs = performance.now() - dayStart;
  report(`day of play to the cap (200 ticks, 60 credits): ${dayMs.toFixed(0)} ms of work` +
    ` (${(dayMs / 200).toFixed(1)} ms a tick; target: under ${SESSION_TICK_MS} ms a tick)`);
});
