import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import PocketBase, { BaseAuthStore } from "pocketbase";
import type { RunningService } from "../../../testkit/service";
import { createAccountState, type AccountState } from "./account";
import { loginWithPassword, registerAccount, signOut } from "./session";
import { readSetting, writeSetting } from "./settings";
import { freshPage, startCoreService, uniqueAccount } from "../testing/serverSupport";

let service: RunningService;
let stop: (() => void) | undefined;

beforeAll(async () => {
  service = await startCoreService();
});
afterAll(async () => {
  await service?.stop();
});
beforeEach(() => {
  vi.restoreAllMocks();
  stop?.();
  stop = undefined;
  freshPage();
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
});

/** An app shell started on this page; for a signed-in user, once its first refresh is taken. */
async function startAccount(): Promise<AccountState> {
  const refreshed = vi.fn(async () => 0);
  const account = createAccountState({ location: "http://localhost/", fetchLifetimeEarned: refreshed });
  stop = account.start();
  if (account.user.id !== "guest") await vi.waitFor(() => expect(refreshed).toHaveBeenCalled(), { timeout: 5000 });
  return account;
}

/** The account as its owner reads it on another PC. */
async function elsewhere(acct: { email: string; password: string }): Promise<PocketBase> {
  const pb = new PocketBase(service.url, new BaseAuthStore());
  await pb.collection("users").authWithPassword(acct.email, acct.password);
  return pb;
}

/** Whether another player (a guest here) is shown the user's figures. */
async function shownToOthers(userId: string): Promise<boolean> {
  const record = await new PocketBase(service.url, new BaseAuthStore()).collection("users").getOne(userId);
  return record.play_minutes !== undefined;
}

const accountChoice = async (pb: PocketBase) => (await pb.collection("users").getOne(pb.authStore.record!.id)).public_stats;

describe("the public stats switch", () => {
  it("writes each change to the signed-in user's account, one made meanwhile after the write before it", async () => {
    const acct = uniqueAccount();
    const user = await registerAccount(acct.username, acct.email, acct.password);
    await startAccount();
    expect(readSetting("public_stats", false)).toBe(false);
    expect(await shownToOthers(user.id)).toBe(false);

    writeSetting("public_stats", true);
    await vi.waitFor(async () => expect(await shownToOthers(user.id)).toBe(true), { timeout: 5000 });
    writeSetting("public_stats", false);
    await vi.waitFor(async () => expect(await shownToOthers(user.id)).toBe(false), { timeout: 5000 });

    // Flipped back while the first write is on its way: the second is sent after it.
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    const writes = () => fetchSpy.mock.calls.filter(([, init]) => init?.method === "PATCH").map(([, init]) => init?.body);
    writeSetting("public_stats", true);
    writeSetting("public_stats", false);
    writeSetting("public_stats", false);
    await vi.waitFor(() => expect(writes()).toEqual(['{"public_stats":true}', '{"public_stats":false}']), { timeout: 5000 });
    fetchSpy.mockRestore();
    expect(await accountChoice(await elsewhere(acct))).toBe(false);
    expect(readSetting("public_stats", true)).toBe(false);
  });

  it("takes the account's choice at sign-in and at start, over this PC's", async () => {
    const acct = uniqueAccount();
    await registerAccount(acct.username, acct.email, acct.password);
    const other = await elsewhere(acct);
    await other.collection("users").update(other.authStore.record!.id, { public_stats: true });
    signOut();
    writeSetting("public_stats", false);

    const state = await startAccount();
    await state.handleAuthSuccess(await loginWithPassword(acct.email, acct.password));
    expect(readSetting("public_stats", false)).toBe(true);
    await new Promise((r) => setTimeout(r, 300));
    expect(await accountChoice(other)).toBe(true); // nothing wrote this PC's old choice back

    // Turned off on the other PC: the next start here follows.
    await other.collection("users").update(other.authStore.record!.id, { public_stats: false });
    stop?.();
    await startAccount();
    await vi.waitFor(() => expect(readSetting("public_stats", true)).toBe(false), { timeout: 5000 });
    expect(await accountChoice(other)).toBe(false);
  });

  it("keeps the guest's choice on this PC, asking the server nothing", async () => {
    await startAccount();
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    writeSetting("public_stats", true);
    await new Promise((r) => setTimeout(r, 300));
    expect(fetchSpy.mock.calls.filter(([, init]) => init?.method === "PATCH")).toEqual([]);
    expect(readSetting("public_stats", false)).toBe(true);
    fetchSpy.mockRestore();
  });

  it("goes back to the account's choice when the server cannot take the change", async () => {
    const acct = uniqueAccount();
    const user = await registerAccount(acct.username, acct.email, acct.password);
    await startAccount();
    await service.stop();
    try {
      writeSetting("public_stats", true);
      expect(readSetting("public_stats", false)).toBe(true);
      await vi.waitFor(() => expect(readSetting("public_stats", true)).toBe(false), { timeout: 15_000 });
    } finally {
      await service.restart();
    }
    expect(await shownToOthers(user.id)).toBe(false);
  });
});
