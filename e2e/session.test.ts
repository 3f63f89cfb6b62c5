// The account session in the real program against the real backend: a password sign-in
// through the page's own HTTP API, the boot refresh, live balance changes, and the session
// across a restart: with the service up (the server's record wins), unreachable (the stored
// user stays), after a sign-out and after the token ran out (a guest either way).
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import PocketBase from "pocketbase";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { giveBalance, startService, type RunningService } from "../testkit/service";
import { useFixture } from "./fixture";
import { exists, openMainView, signInRecordFromPage, sleep, text, until } from "./screens-support";

const DEMO = { email: "demo@zephion.test", username: "demo", password: "zephion-demo-2026" };
const AUTH_KEY = "pocketbase_auth";
const SESSION_KEY = "zephi_desktop_session";
const avatarButton = '[data-sidenav] button[aria-label="Account menu"]';
const signInButton = '[data-sidenav] button[aria-label="Sign In"]';

const fx = useFixture({ service: { seedDemo: true } });
const launch = (dataDir?: string) => fx.launch({ dataDir });

/** The demo user signed in through the SDK from the test, to change the record on the server. */
async function demoClient(): Promise<PocketBase> {
  const pb = new PocketBase(fx.service.url);
  await pb.collection("users").authWithPassword(DEMO.email, DEMO.password);
  return pb;
}

// The demo user cannot raise their own balance (the earning rules refuse it): the superuser does.
async function addBalance(amount: number): Promise<number> {
  const pb = await demoClient();
  const id = pb.authStore.record!.id;
  const next = Math.round((Number((await pb.collection("users").getOne(id)).balance) + amount) * 100) / 100;
  await giveBalance(fx.service, id, next);
  return next;
}

function tokenExpiry(token: string): number {
  const payload = JSON.parse(Buffer.from(token.split(".")[1] ?? "", "base64url").toString("utf8")) as { exp?: unknown };
  return Number(payload.exp);
}

// Amounts here have one decimal, so the tenth that the pill shows in dollars is exact.
const pillText = (balance: number) => `${balance.toFixed(2)} ZC ($${(Math.round(balance * 10) / 100).toFixed(2)})`;

interface StoredSession {
  id?: string;
  username?: string;
  email?: string;
  zephiCoins?: number;
  isPlatformAuth?: boolean;
  avatar?: string;
}

interface Stored {
  auth: { token?: string; record?: { id?: string; balance?: unknown } } | null;
  session: StoredSession | null;
}

async function stored(a: RunningApp): Promise<Stored> {
  const raw = await a.driver.executeScript<[string | null, string | null]>(
    "return [localStorage.getItem(arguments[0]), localStorage.getItem(arguments[1])];",
    AUTH_KEY,
    SESSION_KEY,
  );
  return { auth: raw[0] ? JSON.parse(raw[0]) : null, session: raw[1] ? JSON.parse(raw[1]) : null };
}

/** Waits until the coin pill shows the balance; returns what it shows last. */
async function pillShows(a: RunningApp, balance: number, timeoutMs = 10_000): Promise<string | null> {
  const want = pillText(balance);
  let last: string | null = null;
  await until(async () => (last = await text(a.driver, "[data-coin-pill] [data-coin-text]")) === want, timeoutMs);
  return last;
}

/** The session record the boot refresh writes, once it belongs to the user with that balance. */
async function sessionFor(a: RunningApp, userId: string, balance: number): Promise<Stored> {
  let last: Stored = { auth: null, session: null };
  await until(async () => {
    last = await stored(a);
    return last.session?.id === userId && last.session?.zephiCoins === balance;
  }, 10_000);
  return last;
}

/** Fresh data folder, demo user signed in and shown after the boot refresh. */
async function signedInDemo(): Promise<{ dataDir: string; userId: string; balance: number; token: string }> {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-session-"));
  const a = await launch(dataDir);
  const record = await signInRecordFromPage(a.driver, DEMO.email, DEMO.password);
  const balance = Number(record.balance);
  await openMainView(a.driver);
  expect(await until(() => exists(a.driver, avatarButton), 10_000)).toBe(true);
  expect(await pillShows(a, balance)).toBe(pillText(balance));
  const { auth, session } = await sessionFor(a, record.id, balance);
  expect(session).toMatchObject({ id: record.id, zephiCoins: balance, isPlatformAuth: true });
  return { dataDir, userId: record.id, balance, token: auth?.token ?? "" };
}

describe("password sign-in in the program", () => {
  it("signs in with the demo account and shows it after the boot refresh from the server", async () => {
    const a = await launch();
    const record = await signInRecordFromPage(a.driver, DEMO.username, DEMO.password);
    // The server moves on after the sign-in: only a refresh at boot can show the new balance.
    const balance = await addBalance(7.2);

    await openMainView(a.driver);
    expect(await until(() => exists(a.driver, avatarButton), 10_000)).toBe(true);
    expect(await exists(a.driver, signInButton)).toBe(false);
    expect(await pillShows(a, balance)).toBe(pillText(balance));

    const { auth, session } = await sessionFor(a, record.id, balance);
    expect(session).toMatchObject({ id: record.id, username: DEMO.username, email: DEMO.email, isPlatformAuth: true });
    expect(session?.avatar).toContain("/9.x/avataaars/svg?seed=demo");
    // The refresh also replaced the client's own record.
    expect(Number(auth?.record?.balance)).toBe(balance);
  });

  it("follows a balance change on the server while it runs, through the user's live record", async () => {
    const { userId } = await signedInDemo();
    const a = fx.app;
    // The subscription is set up after boot; a change made before it is in place is not
    // delivered, so change again until one arrives.
    let balance = 0;
    let shown: string | null = null;
    for (let i = 0; i < 10 && shown !== pillText(balance); i++) {
      balance = await addBalance(0.1);
      shown = await pillShows(a, balance, 2000);
    }
    expect(shown).toBe(pillText(balance));
    const { session } = await sessionFor(a, userId, balance);
    // The event carries the record as its owner may see it: the e-mail stays.
    expect(session).toMatchObject({ id: userId, email: DEMO.email, zephiCoins: balance, isPlatformAuth: true });
  });
});

describe("session across a restart", () => {
  it("stays signed in, and the boot refresh rewrites the session from the server", async () => {
    const { dataDir, userId, token } = await signedInDemo();
    await fx.app.quit();

    const next = await addBalance(3.4);

    const a = await launch(dataDir);
    await until(() => exists(a.driver, "[data-main-view]"), 15_000);
    expect(await exists(a.driver, "[data-onboarding]")).toBe(false);
    expect(await until(() => exists(a.driver, avatarButton), 10_000)).toBe(true);
    expect(await pillShows(a, next)).toBe(pillText(next));

    const { auth, session } = await sessionFor(a, userId, next);
    expect(session).toMatchObject({ id: userId, zephiCoins: next, isPlatformAuth: true });
    expect(auth?.record?.id).toBe(userId);
    expect(Number(auth?.record?.balance)).toBe(next);
    // The refresh also renewed the token: it now runs out later.
    expect(tokenExpiry(auth?.token ?? "")).toBeGreaterThan(tokenExpiry(token));
  });

  it("with the service unreachable, the restart still shows the stored user", async () => {
    const { dataDir, userId, balance } = await signedInDemo();
    await fx.app.quit();
    await fx.service.stop();
    // In its place, a listener that drops every connection: the page sees the server as
    // unreachable, and the test sees which requests the boot refresh tried.
    const tried: string[] = [];
    const dropper = net.createServer((socket) => {
      socket.once("data", (head: Buffer) => {
        tried.push(head.toString("latin1").split(" ")[1] ?? "");
        socket.destroy();
      });
    });
    await new Promise<void>((resolve) => dropper.listen(Number(new URL(fx.service.url).port), "127.0.0.1", resolve));
    try {
      const a = await launch(dataDir);
      await until(() => exists(a.driver, "[data-main-view]"), 15_000);
      // The refresh fails; no read without the session stands in for it.
      const refreshTried = () => tried.some((p) => p.startsWith("/api/collections/users/auth-refresh"));
      expect(await until(refreshTried, 10_000)).toBe(true);
      await sleep(500);

      expect(await exists(a.driver, avatarButton)).toBe(true);
      expect(await exists(a.driver, signInButton)).toBe(false);
      expect(await pillShows(a, balance)).toBe(pillText(balance));
      const { auth, session } = await stored(a);
      expect(auth?.record?.id).toBe(userId);
      expect(auth?.token).toBeTruthy();
      expect(session).toMatchObject({ id: userId, isPlatformAuth: true });
    } finally {
      await new Promise((resolve) => dropper.close(resolve));
      await fx.service.restart();
    }
  });

  it("a sign-out lasts: the restart comes up as a guest without the stored token", async () => {
    const { dataDir } = await signedInDemo();
    await fx.app.driver.executeScript("document.querySelector(arguments[0]).click()", avatarButton);
    await fx.app.driver.executeScript(
      `[...document.querySelectorAll("[data-user-menu] button")].find((b) => b.textContent === "Sign out").click();`,
    );
    expect(await until(() => exists(fx.app.driver, signInButton))).toBe(true);
    await fx.app.quit();

    const a = await launch(dataDir);
    await until(() => exists(a.driver, "[data-main-view]"), 15_000);
    expect(await exists(a.driver, signInButton)).toBe(true);
    expect(await exists(a.driver, avatarButton)).toBe(false);
    expect(await pillShows(a, 0)).toBe(pillText(0));
    const { auth, session } = await stored(a);
    expect(auth).toBeNull();
    expect(session).toMatchObject({ id: "guest", isPlatformAuth: false, zephiCoins: 0 });
  });
});

describe("an expired session", () => {
  let shortLived: RunningService;

  beforeAll(async () => {
    // 10 s: PocketBase's shortest token lifetime.
    shortLived = await startService({ seedDemo: true, env: { ZEPHION_TOKEN_TTL: "10" } });
  });

  afterAll(async () => {
    await shortLived?.stop();
  });

  it("comes back as the same user, asked to sign in again, after a restart once its token has run out", async () => {
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-session-"));
    let a = await fx.launch({ apiUrl: shortLived.url, siteUrl: false, dataDir });
    const record = await signInRecordFromPage(a.driver, DEMO.email, DEMO.password);
    await openMainView(a.driver);
    expect(await until(() => exists(a.driver, avatarButton), 10_000)).toBe(true);
    const { auth } = await sessionFor(a, record.id, Number(record.balance));
    await a.quit();

    const expiry = tokenExpiry(auth?.token ?? "");
    while (Date.now() / 1000 <= expiry + 1) await sleep(250);

    a = await fx.launch({ apiUrl: shortLived.url, siteUrl: false, dataDir });
    await until(() => exists(a.driver, "[data-main-view]"), 15_000);
    expect(await until(() => exists(a.driver, "[data-signin-again=titlebar]"), 10_000)).toBe(true);
    expect(await exists(a.driver, avatarButton)).toBe(true);
    expect(await exists(a.driver, signInButton)).toBe(false);
    expect(await pillShows(a, Number(record.balance))).toBe(pillText(Number(record.balance)));
  });
});
