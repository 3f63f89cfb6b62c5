// The ledger against the real backend.
import PocketBase, { BaseAuthStore } from "pocketbase";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { addLocalTransaction, fetchLifetimeEarned, grantReward, LIFETIME_PREFIX, loadRewardHistory } from "./ledger";
import { localTransactions, recordEvents } from "../testing/rewardsTestSupport";
import {
  serverBalance,
  serverView,
  signUpAndIn,
  walletRows,
  type SignedInUser,
} from "../testing/rewardsServerSupport";
import { useCoreService } from "../testing/serverSupport";
import { getCurrentUser } from "./session";

const core = useCoreService();
let user: SignedInUser;
let view: PocketBase;

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

beforeEach(async () => {
  user = await signUpAndIn();
  view = await serverView(core.service, user);
});

describe("grantReward for a signed-in user", () => {
  it("writes a wallet transaction and adds to the server balance", async () => {
    const before = await serverBalance(view, user.id);
    const result = await grantReward(user.id, "quest", 0.08, "Daily Quest: Warmup (Play 15 mins)");
    expect(result.nextCoins).toBe(Math.round((before + 0.08) * 100) / 100);
    expect(await serverBalance(view, user.id)).toBeCloseTo(before + 0.08, 10);
    const rows = await walletRows(view, user.id);
    expect(rows).toHaveLength(1);
    expect(rows[0]).toMatchObject({
      user_id: user.id,
      type: "desktop_reward",
      amount: 0.08,
      details: { grantType: "quest", reason: "Daily Quest: Warmup (Play 15 mins)", platform: "desktop" },
    });
    // The increment's reply refreshes the client's own copy of the balance.
    expect(getCurrentUser().zephiCoins).toBeCloseTo(before + 0.08, 10);
  });

  it("saves the local totals before the server calls and announces the grant after them", async () => {
    const steps: string[] = [];
    const recorder = recordEvents(["zephi_balance_updated", "zephi_reward_granted", "zephi_history_updated"]);
    const realFetch = globalThis.fetch;
    vi.spyOn(globalThis, "fetch").mockImplementation((input, init) => {
      const url = String(input instanceof Request ? input.url : input);
      const method = init?.method ?? "GET";
      const local = `lifetime ${localStorage.getItem(LIFETIME_PREFIX + user.id)}, events ${recorder.events.length}`;
      if (method === "POST" && url.includes("/collections/wallet_transactions/records")) steps.push(`wallet: ${local}`);
      if (method === "PATCH" && url.includes(`/collections/users/records/${user.id}`)) steps.push(`balance: ${local}`);
      return realFetch(input, init);
    });
    await grantReward(user.id, "quest", 0.1, "Daily Quest: Competitive (Win 1 match)");
    recorder.stop();
    expect(steps).toEqual(["wallet: lifetime 0.1, events 0", "balance: lifetime 0.1, events 0"]);
    expect(recorder.events.map((e) => e.name)).toEqual([
      "zephi_history_updated",
      "zephi_balance_updated",
      "zephi_reward_granted",
    ]);
  });

  it("grants started together all reach the server", async () => {
    const before = await serverBalance(view, user.id);
    await Promise.all([
      grantReward(user.id, "ad", 0.08, "Rewarded Sponsor Stream"),
      grantReward(user.id, "quest", 0.07, "Daily Quest: Sponsor Clip (Watch Ad)"),
      grantReward(user.id, "gameplay", 0.01, "Valorant Active Playtime"),
    ]);
    expect(await walletRows(view, user.id)).toHaveLength(3);
    expect(Math.round(((await serverBalance(view, user.id)) - before) * 100)).toBe(16);
    expect(localStorage.getItem(LIFETIME_PREFIX + user.id)).toBe("0.16");
  });

  it("without a reason sends the grant type's default text", async () => {
    await grantReward(user.id, "gameplay", 0.011);
    const rows = await walletRows(view, user.id);
    expect(rows[0]).toMatchObject({ amount: 0.01, details: { reason: "gameplay reward" } });
    expect(localTransactions()[0]).toMatchObject({ title: "gameplay reward", zcAmount: 0.01 });
  });

  it("still credits locally while the core.service is stopped", async () => {
    await core.service.stop();
    try {
      const recorder = recordEvents(["zephi_balance_updated", "zephi_reward_granted"]);
      const result = await grantReward(user.id, "ad", 0.08, "Rewarded Sponsor Stream");
      recorder.stop();
      expect(result).toEqual({ nextCoins: 0.08, nextLifetime: 0.08 });
      expect(localStorage.getItem(LIFETIME_PREFIX + user.id)).toBe("0.08");
      expect(localTransactions().map((e) => e.title)).toEqual(["Rewarded Sponsor Stream"]);
      expect(recorder.events.map((e) => e.name)).toEqual(["zephi_balance_updated", "zephi_reward_granted"]);
    } finally {
      await core.service.restart();
    }
    view = await serverView(core.service, user);
    expect(await walletRows(view, user.id)).toHaveLength(0);
  });
});

describe("history and lifetime from the server", () => {
  it("shows the local list until the server has grants, then the newest 30 grants", async () => {
    addLocalTransaction("local only", "earn", 0.05);
    expect((await loadRewardHistory(user.id)).map((e) => e.title)).toEqual(["local only"]);

    // More grants than a day's budgets allow: the superuser writes them as the server would.
    const admin = new PocketBase(core.service.url, new BaseAuthStore());
    await admin.collection("_superusers").authWithPassword(core.service.admin.email, core.service.admin.password);
    for (let i = 1; i <= 45; i++) {
      await admin.collection("desktop_reward_grants").create({
        user_id: user.id,
        amount: i / 100,
        grant_type: i === 45 ? "starter" : "quest",
        decision_reason: i === 45 ? "" : `grant ${i}`,
        status: "approved",
      });
      await pause(2);
    }
    const history = await loadRewardHistory(user.id);
    expect(history).toHaveLength(30);
    expect(history[0]).toMatchObject({ title: "Daily Streak Bonus", type: "earn", zcAmount: 0.45 });
    expect(history[0]?.date).toMatch(/^Today, /);
    expect(history[29]).toMatchObject({ title: "grant 16", zcAmount: 0.16 });
  });

  it.each([
    ["keeps a larger stored figure", [1.5, 2], "4.25", 4.25, "4.25"],
    ["takes a larger server sum and stores it", [2, 3], "4.25", 5, "5"],
    ["ignores debits", [3, -2], "1", 3, "3"],
  ])("%s", async (_label, amounts, stored, expected, storedAfter) => {
    // Only the server (here a superuser) writes transactions of other types.
    const admin = new PocketBase(core.service.url, new BaseAuthStore());
    await admin.collection("_superusers").authWithPassword(core.service.admin.email, core.service.admin.password);
    for (const amount of amounts) {
      await admin.collection("wallet_transactions").create({ user_id: user.id, type: "manual", amount });
    }
    localStorage.setItem(LIFETIME_PREFIX + user.id, stored);
    expect(await fetchLifetimeEarned(user.id)).toBe(expected);
    expect(localStorage.getItem(LIFETIME_PREFIX + user.id)).toBe(storedAfter);
  });
});
