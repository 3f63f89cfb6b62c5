// The activity charts of a signed-in user from the server's accepted credits.
import { beforeEach, describe, expect, it } from "vitest";
import { loadActivityCharts, readTally } from "./activityDays";
import { grantReward } from "./ledger";
import { signUpAndIn, type SignedInUser } from "../testing/rewardsServerSupport";
import { useCoreService } from "../testing/serverSupport";

useCoreService();
let user: SignedInUser;

beforeEach(async () => {
  user = await signUpAndIn();
});

describe("activity charts for a signed-in user", () => {
  it("chart what the server accepted, not what it refused, and not the local tally", async () => {
    await grantReward(user.id, "quest", 0.08, "Daily Quest: Warmup (Play 15 mins)");
    await grantReward(user.id, "ad", 0.08, "Rewarded Sponsor Stream");
    await grantReward(user.id, "starter", 0.05, "Day 1 streak");
    // A second streak claim the same day is refused by the server.
    await grantReward(user.id, "starter", 0.05, "Day 1 streak again");
    const today = new Date().toISOString().slice(0, 10);
    expect(readTally(user.id)[today].zcMilli).toEqual({ quests: 80, sponsor: 80, streak: 100 });

    const charts = await loadActivityCharts(user.id);
    expect(charts.earnings[13]).toEqual({ day: today, gameplay: 0, quests: 0.08, sponsor: 0.08, streak: 0.05, total: 0.21 });
    expect(charts.earnings.slice(0, 13).every((d) => d.total === 0)).toBe(true);
  });
});
