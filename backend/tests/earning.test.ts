// The earning rules on budgets alone (a day's play in seconds): desktop rewards within their
// daily budgets, accepted ones kept as grants, and a user's `balance+` only up to them. The
// play checks (pace, quest conditions, streak, days) are in economy.test.ts.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import PocketBase, { type RecordModel } from "pocketbase";
import { client, failure, newUser, reward, start, superuserClient, waitFor, type SignedIn } from "./helpers";
import { giveBalance, type RunningService } from "../../testkit/service";

let service: RunningService;
let admin: PocketBase;

beforeAll(async () => {
  service = await start({ env: { ZEPHION_REWARD_PLAY_CHECKS: "off" } });
  admin = await superuserClient(service);
});
afterAll(() => service?.stop());

const increment = (who: SignedIn, amount: number) => who.pb.collection("users").update(who.user.id, { "balance+": amount });

async function balanceOf(who: SignedIn): Promise<number> {
  return (await admin.collection("users").getOne(who.user.id)).balance as number;
}

async function grantsOf(who: SignedIn): Promise<RecordModel[]> {
  return who.pb.collection("desktop_reward_grants").getFullList({ sort: "created" });
}

describe("balance", () => {
  it("cannot be written by its user, by value or by decrement", async () => {
    const who = await newUser(service);
    for (const change of [{ balance: 1e9 }, { "balance-": -1e9 }, { balance_store_cashback: 50 }, { "balance_store_cashback+": 50 }]) {
      const e = await failure(who.pb.collection("users").update(who.user.id, change));
      expect(e.status).toBe(404);
    }
    const fresh = await admin.collection("users").getOne(who.user.id);
    expect(fresh.balance).toBe(0);
    expect(fresh.balance_store_cashback).toBe(0);
  });

  it("refuses balance+ with no accepted reward, and balance+ beside other fields", async () => {
    const who = await newUser(service);
    const e = await failure(increment(who, 0.01));
    expect(e.status).toBe(400);
    expect(e.response.data["balance+"].code).toBe("validation_no_accepted_reward");
    await reward(who, "quest", 0.08);
    expect((await failure(who.pb.collection("users").update(who.user.id, { "balance+": 0.08, name: "x" }))).status).toBe(400);
    expect((await failure(increment(who, -0.08))).status).toBe(400);
    expect(await balanceOf(who)).toBe(0);
  });

  it("adds an accepted reward once, answers with the owner's record, and keeps a superuser's balance", async () => {
    const who = await newUser(service);
    await giveBalance(service, who.user.id, 12.5);
    await reward(who, "quest", 0.15);
    const updated = await increment(who, 0.15);
    expect(updated.balance).toBe(12.65);
    expect(updated.email).toBe(who.user.email);
    expect(updated.reward_credited).toBeUndefined();
    expect((await failure(increment(who, 0.15))).status).toBe(400);
    expect(await balanceOf(who)).toBe(12.65);
  });

  it("applies one reward once when two increments for it race", async () => {
    const who = await newUser(service);
    await reward(who, "ad", 0.08);
    const other = client(service);
    await other.collection("users").authWithPassword(who.user.username, who.password);
    const results = await Promise.allSettled([increment(who, 0.08), other.collection("users").update(who.user.id, { "balance+": 0.08 })]);
    expect(results.map((r) => r.status).sort()).toEqual(["fulfilled", "rejected"]);
    expect(await balanceOf(who)).toBe(0.08);
  });

  it("loses no increment and grants none too many when 8 clients add at once", async () => {
    const who = await newUser(service);
    for (let i = 0; i < 60; i++) await reward(who, "gameplay", 0.01);
    const seen: number[] = [];
    await who.pb.collection("users").subscribe(who.user.id, (e) => seen.push(e.record.balance as number));
    const clients = await Promise.all(
      Array.from({ length: 8 }, async () => {
        const pb = client(service);
        await pb.collection("users").authWithPassword(who.user.username, who.password);
        return pb;
      }),
    );
    let applied = 0;
    let refused = 0;
    await Promise.all(
      clients.map(async (pb) => {
        for (let i = 0; i < 10; i++) {
          try {
            await pb.collection("users").update(who.user.id, { "balance+": 0.01 });
            applied++;
          } catch {
            refused++;
          }
        }
      }),
    );
    expect([applied, refused]).toEqual([60, 20]);
    expect(await balanceOf(who)).toBe(0.6);
    // One event per applied increment, each with a balance of its own.
    await waitFor(() => (seen.length === 60 ? true : undefined), 20_000);
    expect([...seen].sort((a, b) => a - b)).toEqual(Array.from({ length: 60 }, (_, i) => (i + 1) / 100));
    await who.pb.realtime.unsubscribe();
  }, 120_000);

  it("keeps every increment while the user changes their own record at the same time", async () => {
    const who = await newUser(service);
    for (let i = 0; i < 30; i++) await reward(who, "gameplay", 0.01);
    const other = client(service);
    await other.collection("users").authWithPassword(who.user.username, who.password);
    await Promise.all([
      (async () => {
        for (let i = 0; i < 30; i++) await increment(who, 0.01);
      })(),
      (async () => {
        for (let i = 0; i < 30; i++) await other.collection("users").update(who.user.id, { name: `name ${i}` });
      })(),
    ]);
    const fresh = await admin.collection("users").getOne(who.user.id);
    expect(fresh).toMatchObject({ balance: 0.3, name: "name 29" });
  });
});

describe("desktop rewards", () => {
  it("refuses the 61st gameplay hundredth of a UTC day and stores no grant for the refusal", async () => {
    const who = await newUser(service);
    for (let i = 0; i < 60; i++) await reward(who, "gameplay", 0.01, "Minecraft Active Playtime");
    const e = await failure(reward(who, "gameplay", 0.01, "Minecraft Active Playtime"));
    expect(e.status).toBe(400);
    expect(e.message).toBe("Refused: this reward's daily budget is used up.");

    const grants = await grantsOf(who);
    expect(grants).toHaveLength(60);
    expect(grants.every((g) => g.status === "approved" && g.amount === 0.01)).toBe(true);
    expect(grants[0]).toMatchObject({ grant_type: "gameplay", decision_reason: "Minecraft Active Playtime" });
    expect(await who.pb.collection("wallet_transactions").getFullList()).toHaveLength(60);
    // Another type has its own budget.
    await reward(who, "quest", 0.08);
  });

  it.each([
    ["six sponsor clips", [["ad", 0.08, 5]], ["ad", 0.08], "Refused: this reward's daily limit is reached."],
    ["a clip worth more than a clip", [], ["ad", 0.09], "Refused: the amount is above this reward's value."],
    ["two streak claims", [["starter", 0.4, 1]], ["starter", 0.05], "Refused: this reward's daily limit is reached."],
    ["a streak claim above day 7's", [], ["starter", 0.41], "Refused: the amount is above this reward's value."],
    ["quests beyond the bonus pack", [["quest", 0.15, 3], ["quest", 0.05, 1]], ["quest", 0.01], "Refused: this reward's daily budget is used up."],
    ["an unknown grant type", [], ["jackpot", 0.01], "Refused: unknown grant type."],
    ["a zero amount", [], ["gameplay", 0], "Refused: the amount must be positive."],
    ["a negative amount", [], ["quest", -5], "Refused: the amount must be positive."],
  ] as [string, [string, number, number][], [string, number], string][])(
    "refuses %s",
    async (_name, before, [type, amount], why) => {
      const who = await newUser(service);
      for (const [t, a, n] of before) for (let i = 0; i < n; i++) await reward(who, t, a);
      const e = await failure(reward(who, type, amount));
      expect(e.status).toBe(400);
      expect(e.message).toBe(why);
      expect((await grantsOf(who)).every((g) => g.status === "approved")).toBe(true);
    },
  );

  it("keeps a day's budget when one user sends many rewards at once", async () => {
    const who = await newUser(service);
    const results = await Promise.allSettled(Array.from({ length: 12 }, () => reward(who, "ad", 0.08)));
    expect(results.filter((r) => r.status === "fulfilled")).toHaveLength(5);
    expect((await grantsOf(who)).filter((g) => g.status === "approved")).toHaveLength(5);
  });

  it("recognises a resent reward by its client-made id and grants it once", async () => {
    const who = await newUser(service);
    const id = "a1b2c3d4e5f6g7h";
    const first = await reward(who, "quest", 0.08, "Play 15 minutes", id);
    expect(first.id).toBe(id);
    const again = await failure(reward(who, "quest", 0.08, "Play 15 minutes", id));
    expect(again.status).toBe(400);
    expect(again.response.data.id.code).toBe("validation_not_unique");
    expect(await grantsOf(who)).toHaveLength(1);
    await increment(who, 0.08);
    expect((await failure(increment(who, 0.08))).status).toBe(400);
  });

  it("takes any transaction a superuser writes as it is", async () => {
    const who = await newUser(service);
    await admin.collection("wallet_transactions").create({ user_id: who.user.id, type: "desktop_reward", amount: 3, details: { grantType: "jackpot" } });
    expect(await grantsOf(who)).toEqual([]);
  });
});
