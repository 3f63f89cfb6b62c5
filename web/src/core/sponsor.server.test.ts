// Sponsor clip credits against the real backend.
import { expect, it } from "vitest";
import { serverBalance, serverView, signUpAndIn, walletRows } from "../testing/rewardsServerSupport";
import { useCoreService } from "../testing/serverSupport";
import { claimSponsorClip } from "./sponsor";

const core = useCoreService();
it("the first clip of the day raises the balance by the clip and the watch quest", async () => {
  const user = await signUpAndIn();
  const view = await serverView(core.service, user);
  const before = await serverBalance(view, user.id);
  expect(await claimSponsorClip(user.id)).toEqual({ granted: 0.08, count: 1, capReached: false });
  expect(Math.round(((await serverBalance(view, user.id)) - before) * 100)).toBe(15);
  const rows = await walletRows(view, user.id);
  expect(rows.map((row) => [row.amount, row.details?.grantType, row.details?.reason]).sort()).toEqual([
    [0.07, "quest", "Daily Quest: Sponsor Clip (Watch Ad)"],
    [0.08, "ad", "Rewarded Sponsor Stream"],
  ]);

  await claimSponsorClip(user.id);
  expect(Math.round(((await serverBalance(view, user.id)) - before) * 100)).toBe(23);
});
