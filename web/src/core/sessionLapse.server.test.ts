// A signed-in session the server stops accepting while the app runs, against the real backend
// with a 10 s token lifetime: the keeper renews it in time; when it lapses anyway (a machine
// asleep) or is revoked elsewhere, the user stays who they were, grants wait in the outbox for
// that user, the balance shown never falls, and signing in again sends every grant once.
import PocketBase, { BaseAuthStore } from "pocketbase";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import type { RunningService } from "../../../testkit/service";
import { createAccountState, type AccountState } from "./account";
import { isAuthValid } from "./backend";
import { readOutbox } from "./grantOutbox";
import { grantReward } from "./ledger";
import { getCurrentUser, loginWithPassword, refreshSession, sessionLapsed } from "./session";
import { serverBalance, serverView, signUpAndIn, walletRows, type SignedInUser } from "../testing/rewardsServerSupport";
import { freshPage, startCoreService } from "../testing/serverSupport";

const TOKEN_TTL_S = 10;

let service: RunningService;
let user: SignedInUser;
let account: AccountState;
let stopAccount: () => void = () => undefined;
let shown: number[];

beforeAll(async () => {
  service = await startCoreService({ env: { ZEPHION_TOKEN_TTL: String(TOKEN_TTL_S) } });
});

afterAll(async () => {
  await service?.stop();
});

beforeEach(async () => {
  freshPage();
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
  user = await signUpAndIn();
});

afterEach(() => {
  stopAccount();
  vi.restoreAllMocks();
});

/** Starts the account state as the app shell does and records every balance it shows. */
function startAccount(sessionCheckMs: number): void {
  account = createAccountState({ location: "http://localhost/", sessionCheckMs, fetchLifetimeEarned: async () => 0 });
  shown = [account.user.zephiCoins];
  account.subscribe(() => shown.push(account.user.zephiCoins));
  stopAccount = account.start();
}

function expectNeverFell(values: readonly number[]): void {
  for (let i = 1; i < values.length; i++) expect(values[i]!).toBeGreaterThanOrEqual(values[i - 1]!);
}

async function signInAgain(password: string): Promise<void> {
  await account.handleAuthSuccess(await loginWithPassword(user.email, password));
  await vi.waitFor(() => expect(readOutbox()).toEqual([]), { timeout: 10_000 });
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

describe("a session the server stops accepting", () => {
  it("is renewed well before its token expires, so grants keep reaching the server", async () => {
    startAccount(500);
    await sleep((TOKEN_TTL_S + 4) * 1000);
    expect(isAuthValid()).toBe(true);
    await grantReward(user.id, "quest", 0.08, "Daily Quest: Warmup (Play 15 mins)");
    expect(readOutbox()).toEqual([]);
    expect(account.sessionLapsed).toBe(false);
    expect(await serverBalance(await serverView(service, user), user.id)).toBeCloseTo(0.08, 10);
  });

  it("lapsed mid-session: the user stays, the grant waits, and signing in again sends it once", async () => {
    // The keeper never looks in time, as for a machine that slept through the token's life.
    startAccount(3_600_000);
    await grantReward(user.id, "quest", 0.08, "Daily Quest: Warmup (Play 15 mins)");
    await vi.waitFor(() => expect(isAuthValid()).toBe(false), { timeout: (TOKEN_TTL_S + 5) * 1000, interval: 250 });

    const result = await grantReward(user.id, "quest", 0.07, "Daily Quest: Sponsor Clip (Watch Ad)");
    expect(result.nextCoins).toBe(0.15);
    expect(readOutbox().map((g) => [g.userId, g.amount])).toEqual([[user.id, 0.07]]);
    expect(getCurrentUser()).toMatchObject({ id: user.id, zephiCoins: 0.15, isPlatformAuth: true });
    expect(JSON.parse(localStorage.getItem("zephi_desktop_session")!).id).toBe(user.id);
    await vi.waitFor(() => expect(account.sessionLapsed).toBe(true));
    expect(account.user.id).toBe(user.id);
    // A restart reads the same user, still waiting for a sign-in.
    expect((await refreshSession()).id).toBe(user.id);
    const view = await serverView(service, user);
    expect(await serverBalance(view, user.id)).toBeCloseTo(0.08, 10);

    await signInAgain(user.password);
    expect(account.sessionLapsed).toBe(false);
    expect(await serverBalance(view, user.id)).toBeCloseTo(0.15, 10);
    expect((await walletRows(view, user.id)).map((r) => r.amount).sort()).toEqual([0.07, 0.08]);
    expect(account.user.zephiCoins).toBe(0.15);
    expectNeverFell(shown);
  });

  it("revoked elsewhere (password changed): grants wait, no read signs it in, the new password sends them", async () => {
    startAccount(3_600_000);
    await grantReward(user.id, "starter", 0.05, "Daily Streak Bonus (Day 1)");
    const other = new PocketBase(service.url, new BaseAuthStore());
    await other.collection("users").authWithPassword(user.email, user.password);
    const password = "renewed-horse-77";
    await other.collection("users").update(user.id, { oldPassword: user.password, password, passwordConfirm: password });

    // The token has not expired, so the client still thinks it valid: the refusal tells.
    expect(isAuthValid()).toBe(true);
    await grantReward(user.id, "quest", 0.08, "Daily Quest: Warmup (Play 15 mins)");
    await grantReward(user.id, "ad", 0.08, "Rewarded Sponsor Stream");
    expect(readOutbox().map((g) => g.amount)).toEqual([0.08, 0.08]);
    expect(account.sessionLapsed).toBe(true);
    expect(isAuthValid()).toBe(false);
    const refreshed = await refreshSession();
    expect(refreshed.id).toBe(user.id);
    expect(sessionLapsed(refreshed)).toBe(true);
    expect(getCurrentUser().zephiCoins).toBe(0.21);

    await signInAgain(password);
    const view = await serverView(service, { ...user, password });
    expect(await serverBalance(view, user.id)).toBeCloseTo(0.21, 10);
    expect(await walletRows(view, user.id)).toHaveLength(3);
    expect(account.user.zephiCoins).toBe(0.21);
    expectNeverFell(shown);
  });
});
