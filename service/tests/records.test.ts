import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { client, failure, newUser, start, type SignedIn } from "./helpers";
import type { RunningService } from "../../testkit/service";

let service: RunningService;
let owner: SignedIn;
const bulk = 2500;

// Creates `count` wallet transactions for the signed-in user, 16 requests at a time.
async function addTransactions(who: SignedIn, count: number, make: (i: number) => object) {
  let next = 0;
  const worker = async () => {
    while (next < count) {
      const i = next++;
      await who.pb.collection("wallet_transactions").create({ user_id: who.user.id, ...make(i) });
    }
  };
  await Promise.all(Array.from({ length: 16 }, worker));
}

beforeAll(async () => {
  service = await start();
  owner = await newUser(service);
  await addTransactions(owner, bulk, (i) => ({ type: "bulk", amount: (i % 7) - 2, details: { n: i } }));
}, 120_000);
afterAll(() => service?.stop());

describe("listing", () => {
  it("pages through the owner's records with exact totals", async () => {
    const list = owner.pb.collection("wallet_transactions");
    const first = await list.getList(1, 100);
    expect(first).toMatchObject({ page: 1, perPage: 100, totalItems: bulk, totalPages: 25 });
    expect(first.items).toHaveLength(100);
    const last = await list.getList(25, 100);
    expect(last.items).toHaveLength(100);
    const past = await list.getList(26, 100);
    expect(past.items).toHaveLength(0);
    expect(new Set([...first.items, ...last.items].map((r) => r.id)).size).toBe(200);
  });

  it("returns every record through getFullList", async () => {
    const all = await owner.pb.collection("wallet_transactions").getFullList({ fields: "id,amount" });
    expect(all).toHaveLength(bulk);
    expect(new Set(all.map((r) => r.id)).size).toBe(bulk);
    expect(Object.keys(all[0]).sort()).toEqual(["amount", "id"]);
  });

  it("caps and defaults perPage and page", async () => {
    const list = owner.pb.collection("wallet_transactions");
    expect((await list.getList(1, 5000)).perPage).toBe(1000);
    expect((await list.getList(0, 0)).perPage).toBe(30);
    expect((await list.getList(-3, 10)).page).toBe(1);
  });

  it("skips totals when asked", async () => {
    const r = await owner.pb.collection("wallet_transactions").getList(1, 10, { skipTotal: true });
    expect(r.totalItems).toBe(-1);
    expect(r.totalPages).toBe(-1);
    expect(r.items).toHaveLength(10);
  });

  it("sorts on several fields, ascending and descending", async () => {
    const r = await owner.pb.collection("wallet_transactions").getList(1, 1000, { sort: "-amount,created" });
    const amounts = r.items.map((x) => x.amount as number);
    expect(amounts).toEqual([...amounts].sort((a, b) => b - a));
    expect(amounts[0]).toBe(4);
    const byN = r.items.filter((x) => x.amount === 4).map((x) => x.created as string);
    expect(byN).toEqual([...byN].sort());
  });

  it("keeps insertion order without a sort", async () => {
    const who = await newUser(service);
    for (let n = 0; n < 12; n++) {
      await who.pb.collection("wallet_transactions").create({ user_id: who.user.id, type: "seq", amount: 1, details: { n } });
    }
    const r = await who.pb.collection("wallet_transactions").getList(1, 50, { fields: "details" });
    expect(r.items.map((x) => (x.details as { n: number }).n)).toEqual([...Array(12).keys()]);
  });

  it.each([
    ["unknown sort field", { sort: "password" }],
    ["too many sort terms", { sort: "id,id,id,id,id,id,id,id,id" }],
    ["bad filter", { filter: "amount >" }],
    ["unknown filter field", { filter: "tokenKey != ''" }],
    ["non-integer page", { page: "two" }],
    ["non-boolean skipTotal", { skipTotal: "maybe" }],
  ])("answers 400 for %s", async (_name, query) => {
    const qs = new URLSearchParams(query as Record<string, string>).toString();
    const res = await fetch(`${service.url}/api/collections/wallet_transactions/records?${qs}`, {
      headers: { Authorization: owner.pb.authStore.token },
    });
    expect(res.status).toBe(400);
    expect(await res.json()).toEqual({ data: {}, message: "Something went wrong while processing your request.", status: 400 });
  });

  it("answers 404 for an unknown collection", async () => {
    const e = await failure(client(service).collection("nope").getList(1, 1));
    expect(e.status).toBe(404);
    expect(e.message).toBe("Missing collection context.");
  });
});

describe("create, view, update, delete", () => {
  it("keeps a client-supplied id and refuses its reuse", async () => {
    const { pb, user } = await newUser(service);
    const id = "abcdefghij12345";
    const made = await pb.collection("wallet_transactions").create({ id, user_id: user.id, type: "t", amount: 1 });
    expect(made.id).toBe(id);
    const e = await failure(pb.collection("wallet_transactions").create({ id, user_id: user.id, type: "t", amount: 1 }));
    expect(e.response.data.id.code).toBe("validation_not_unique");
  });

  it("applies plain keys before number modifiers", async () => {
    const { pb, user } = await newUser(service);
    const users = pb.collection("users");
    expect((await users.update(user.id, { balance: 5, "balance+": 2 })).balance).toBe(7);
    expect((await users.update(user.id, { "balance-": "1.5" })).balance).toBe(5.5);
    expect((await users.update(user.id, { "balance+": "abc" })).balance).toBe(5.5);
    expect((await users.update(user.id, { "balance_store_cashback+": 0.1 })).balance_store_cashback).toBe(0.1);
    // The SDK keeps its auth record in step with the reply.
    expect(pb.authStore.record?.balance).toBe(5.5);
  });

  it("refuses a primary key change", async () => {
    const { pb, user } = await newUser(service);
    const e = await failure(pb.collection("users").update(user.id, { id: "zzzzzzzzzzzzzzz" }));
    expect(e.status).toBe(400);
    expect(e.response.data.id).toMatchObject({ code: "validation_pk_change", message: "The record primary key cannot be changed." });
  });

  it("deletes the own account and answers 404 afterwards", async () => {
    const { pb, user } = await newUser(service);
    await pb.collection("users").delete(user.id);
    expect((await failure(client(service).collection("users").getOne(user.id))).status).toBe(404);
  });
});
