// A whole UTC day of every reward type through the client core against the real backend: each
// type ends exactly at its budget in the reward table, the next grant of it is refused, and the
// balance is the sum of the budgets.
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import PocketBase, { BaseAuthStore } from "pocketbase";
import { afterEach, expect, it, vi } from "vitest";
import { utcDateOf } from "./days";
import { readOutbox } from "./grantOutbox";
import { grantReward, SPONSOR_CLIP_REWARD, STREAK_REWARDS } from "./ledger";
import { SESSION_TICK_MS, startSession, stopSession } from "./play";
import { claimBonusPack, claimStreak, completeQuest, markWinReady } from "./quests";
import { REWARD_TYPES, STREAK_MILLI, type RewardType } from "./rewardTable";
import { getCurrentUser, refreshSession } from "./session";
import { claimSponsorClip } from "./sponsor";
import { nextEvent } from "../testing/rewardsTestSupport";
import { serverBalance, serverView, signUpAndIn, walletRows } from "../testing/rewardsServerSupport";
import { useCoreService } from "../testing/serverSupport";

const core = useCoreService();
afterEach(() => {
  stopSession();
});

async function playTicks(userId: string, ticks: number): Promise<void> {
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
  startSession("cs2", "Counter-Strike 2", userId);
  for (let tick = 1; tick <= ticks; tick++) {
    const ticked = nextEvent("zephi_session_tick");
    await vi.advanceTimersByTimeAsync(SESSION_TICK_MS);
    await ticked;
  }
  stopSession();
  vi.useRealTimers();
}

// One grant more than the day holds, as the ledger would send it.
const oneMore: Record<RewardType, [amount: number, reason: string]> = {
  gameplay: [0.01, "Counter-Strike 2 Active Playtime"],
  quest: [0.01, "Daily Quest: Warmup (Play 15 mins)"],
  ad: [SPONSOR_CLIP_REWARD, "Rewarded Sponsor Stream"],
  starter: [STREAK_REWARDS[1]!, "Daily Streak Bonus (Day 1)"],
};

it("ends every reward type at its budget, refuses the next grant and sums to the balance", async () => {
  const user = await signUpAndIn();
  // The account existed before today, as a player's would.
  const created = new Date(Date.now() - 2 * 86_400_000).toISOString().replace("T", " ");
  execFileSync("sqlite3", [join(core.service.dataDir, "data.db"), `UPDATE users SET created = '${created}' WHERE id = '${user.id}'`]);
  const view = await serverView(core.service, user);
  const today = utcDateOf(new Date());

  // Gameplay to its cap (the play quests complete on the way), every sponsor clip the day has
  // (the first completes the watch quest), the win quest, the bonus pack and the last streak day.
  const ticks = REWARD_TYPES.gameplay.dayMilli / REWARD_TYPES.gameplay.tick.milli;
  await playTicks(user.id, ticks + 5);
  const clips = [];
  for (let i = 0; i <= REWARD_TYPES.ad.count!; i++) clips.push(await claimSponsorClip(user.id));
  expect(clips.map((c) => c.granted)).toEqual([...Array(REWARD_TYPES.ad.count!).fill(SPONSOR_CLIP_REWARD), 0]);
  markWinReady("winMatch", user.id);
  await completeQuest("winMatch", user.id);
  expect((await claimBonusPack(user.id)).bonusPackClaimed).toBe(true);
  await claimStreak(user.id, STREAK_MILLI.length);
  expect(readOutbox()).toEqual([]);

  const accepted = await walletRows(view, user.id);
  const types = Object.keys(REWARD_TYPES) as RewardType[];
  for (const type of types) {
    const rows = accepted.filter((row) => row.details?.grantType === type);
    const milli = rows.map((row) => Math.round(Number(row.amount) * 1000));
    expect([type, milli.reduce((a, b) => a + b, 0)]).toEqual([type, REWARD_TYPES[type].dayMilli]);
    const count = REWARD_TYPES[type].count;
    if (count !== undefined) expect([type, rows.length]).toEqual([type, count]);
  }

  // The next grant of each type, through the ledger: the server keeps none of them.
  for (const type of types) await grantReward(user.id, type, ...oneMore[type]);
  expect(readOutbox()).toEqual([]);
  expect(await walletRows(view, user.id)).toHaveLength(accepted.length);
  const admin = new PocketBase(core.service.url, new BaseAuthStore());
  await admin.collection("_superusers").authWithPassword(core.service.admin.email, core.service.admin.password);
  const day = await admin.collection("reward_days").getFirstListItem(admin.filter("user_id = {:u} && day = {:d}", { u: user.id, d: today }));
  expect(Object.fromEntries(types.map((type) => [type, day[`refused_${type}`]]))).toEqual(Object.fromEntries(types.map((type) => [type, 1])));

  const budgets = types.reduce((sum, type) => sum + REWARD_TYPES[type].dayMilli, 0);
  expect(Math.round((await serverBalance(view, user.id)) * 1000)).toBe(budgets);
  await refreshSession();
  expect(Math.round(Number(getCurrentUser().zephiCoins) * 1000)).toBe(budgets);
});
