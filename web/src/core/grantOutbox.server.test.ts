// The grant outbox against a real backend: grants made while it is down, or cut between the
// wallet transaction and the increment, reach the server balance exactly once.
import type PocketBase from "pocketbase";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { flushOutbox, GRANT_OUTBOX_KEY, newTransactionId, readOutbox } from "./grantOutbox";
import { grantReward } from "./ledger";
import { serverBalance, serverView, signUpAndIn, walletRows, type SignedInUser } from "../testing/rewardsServerSupport";
import { useCoreService } from "../testing/serverSupport";

const core = useCoreService();
let user: SignedInUser;
let view: PocketBase;

beforeEach(async () => {
  user = await signUpAndIn();
  view = await serverView(core.service, user);
});

type Cut = "before" | "after";

/** Makes the matching request fail as if the network went: before it is sent, or after the
 * server has done it (the reply is lost). */
function cutRequests(method: string, path: string, when: Cut, times = 1): void {
  const realFetch = globalThis.fetch;
  let left = times;
  vi.spyOn(globalThis, "fetch").mockImplementation(async (input, init) => {
    const url = String(input instanceof Request ? input.url : input);
    if (left > 0 && (init?.method ?? "GET") === method && url.includes(path)) {
      left -= 1;
      if (when === "after") await realFetch(input, init);
      throw new TypeError("fetch failed");
    }
    return realFetch(input, init);
  });
}

describe("grant outbox", () => {
  it("keeps grants made while the backend is down and sends them once it is back", async () => {
    await core.service.stop();
    const result = await grantReward(user.id, "quest", 0.08, "Daily Quest: Warmup (Play 15 mins)");
    await grantReward(user.id, "quest", 0.15, "Daily Quest: Marathon (Play 45 mins)");
    expect(result.nextCoins).toBe(0.08);
    expect(readOutbox().map((g) => [g.amount, g.created])).toEqual([
      [0.08, false],
      [0.15, false],
    ]);
    await core.service.restart();
    await flushOutbox(user.id);
    expect(readOutbox()).toEqual([]);
    expect(localStorage.getItem(GRANT_OUTBOX_KEY)).toBeNull();
    expect(await serverBalance(view, user.id)).toBeCloseTo(0.23, 10);
    expect((await walletRows(view, user.id)).map((r) => r.amount).sort()).toEqual([0.08, 0.15]);
  });

  it.each<[string, string, string, Cut]>([
    ["the create never arrived", "POST", "/collections/wallet_transactions/records", "before"],
    ["the create's reply was lost", "POST", "/collections/wallet_transactions/records", "after"],
    ["the increment never arrived", "PATCH", "/collections/users/records/", "before"],
    ["the increment's reply was lost", "PATCH", "/collections/users/records/", "after"],
  ])("applies a grant once when %s", async (_label, method, path, when) => {
    cutRequests(method, path, when);
    await grantReward(user.id, "ad", 0.08, "Partner Sponsor Video Clip");
    vi.restoreAllMocks();
    vi.spyOn(console, "log").mockImplementation(() => {});
    await flushOutbox(user.id);
    expect(readOutbox()).toEqual([]);
    const rows = await walletRows(view, user.id);
    expect(rows).toHaveLength(1);
    expect(await serverBalance(view, user.id)).toBeCloseTo(0.08, 10);
  });

  it("sends the next grant and the queued one together once the backend answers again", async () => {
    cutRequests("POST", "/collections/wallet_transactions/records", "before");
    await grantReward(user.id, "quest", 0.08);
    expect(readOutbox()).toHaveLength(1);
    vi.restoreAllMocks();
    await grantReward(user.id, "quest", 0.07);
    await vi.waitFor(() => expect(readOutbox()).toEqual([]));
    expect(await serverBalance(view, user.id)).toBeCloseTo(0.15, 10);
  });

  it("drops a grant the server refuses for good (the day's gameplay budget)", async () => {
    await grantReward(user.id, "gameplay", 0.6, "Warframe Active Playtime");
    await grantReward(user.id, "gameplay", 0.01, "Warframe Active Playtime");
    expect(readOutbox()).toEqual([]);
    expect(await serverBalance(view, user.id)).toBeCloseTo(0.6, 10);
    expect(await walletRows(view, user.id)).toHaveLength(1);
  });

  it("leaves another user's grants queued until that user signs in", async () => {
    const other = { txId: newTransactionId(), userId: "someoneelse0001", amount: 0.05, grantType: "starter", reason: "x", created: false };
    localStorage.setItem(GRANT_OUTBOX_KEY, JSON.stringify([other]));
    await flushOutbox(user.id);
    expect(readOutbox()).toEqual([other]);
  });

  it("reads garbage in its key as an empty outbox, and entries that are not grants are dropped", async () => {
    for (const garbage of ["{not json", '"text"', "42", "null", '{"a":1}', "[" + "[".repeat(100)]) {
      localStorage.setItem(GRANT_OUTBOX_KEY, garbage);
      expect(readOutbox()).toEqual([]);
    }
    localStorage.setItem(GRANT_OUTBOX_KEY, JSON.stringify([{ txId: "x" }, 7, null, { txId: newTransactionId(), userId: user.id, amount: -1, grantType: "quest", reason: "", created: false }]));
    expect(readOutbox()).toEqual([]);
    await grantReward(user.id, "quest", 0.1);
    expect(readOutbox()).toEqual([]);
    expect(await serverBalance(view, user.id)).toBeCloseTo(0.1, 10);
  });

  it("makes ids of 15 characters of a-z0-9", () => {
    const ids = new Set(Array.from({ length: 200 }, newTransactionId));
    expect(ids.size).toBe(200);
    for (const id of ids) expect(id).toMatch(/^[a-z0-9]{15}$/);
  });
});
