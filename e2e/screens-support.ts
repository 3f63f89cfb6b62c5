// What the tests do with the program: real X input through xdotool, page queries and presses
// through WebDriver, accounts signed up and signed in as a client would, the page's stored
// state, and the screenshot folder. (Starting and quitting it is fixture.ts.)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import type { WebDriver } from "selenium-webdriver";
import type { RunningApp } from "../testkit/app";
import { giveBalance, type RunningService } from "../testkit/service";
import { sleep, until } from "../testkit/wait";
import { todayUtc } from "../web/src/core/days";

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

export function screenshotDir(): string {
  const dir = process.env.ZEPHION_SCREENSHOT_DIR ?? path.join(repo, "build", "screenshots");
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

export { sleep, until } from "../testkit/wait";

export function xdo(...args: string[]): string {
  return execFileSync("xdotool", args, { encoding: "utf8", env: process.env }).trim();
}

/** The process's visible X windows (none while hidden). */
export function visibleWindows(pid: number): string[] {
  try {
    return xdo("search", "--onlyvisible", "--pid", String(pid)).split("\n").filter(Boolean);
  } catch {
    return [];
  }
}

/** Asks the host about (or for) the main window: "is_focused", "hide", "maximize", ... */
export const windowQuery = (app: RunningApp, op: string) => app.invoke(`plugin:window|${op}`, { label: "main" });

/** Waits until the main window has the keyboard focus; false when it never gets it. */
export function waitForFocus(app: RunningApp, timeoutMs = 8000): Promise<boolean> {
  return until(async () => (await windowQuery(app, "is_focused")) === true, timeoutMs);
}

/** The program's visible top-level X window. */
export async function windowOf(pid: number): Promise<string> {
  const found = await until(() => visibleWindows(pid)[0] ?? "", 15_000);
  if (!found) throw new Error(`no visible window for pid ${pid}`);
  return found;
}

export interface Geometry {
  x: number;
  y: number;
  width: number;
  height: number;
}

export function geometry(win: string): Geometry {
  const out = xdo("getwindowgeometry", "--shell", win);
  const v = Object.fromEntries(out.split("\n").map((l) => l.split("=") as [string, string]));
  return { x: Number(v.X), y: Number(v.Y), width: Number(v.WIDTH), height: Number(v.HEIGHT) };
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export async function clientRect(driver: WebDriver, selector: string): Promise<Rect> {
  const r = (await driver.executeScript(
    `const r = document.querySelector(arguments[0]).getBoundingClientRect();
     return { x: r.left, y: r.top, width: r.width, height: r.height };`,
    selector,
  )) as Rect;
  return r;
}

/** Screen point of a page element: the web view fills the frameless window at scale 1. */
export async function screenPoint(
  driver: WebDriver,
  win: string,
  selector: string,
  fx = 0.5,
  fy = 0.5,
): Promise<[number, number]> {
  const g = geometry(win);
  const r = await clientRect(driver, selector);
  return [Math.round(g.x + r.x + r.width * fx), Math.round(g.y + r.y + r.height * fy)];
}

export async function moveTo(x: number, y: number): Promise<void> {
  // No --sync: it waits for a motion that never comes when the pointer is already there.
  xdo("mousemove", String(x), String(y));
  await sleep(150);
}

/**
 * Clicks as a hand does: each press is held for a moment. (A zero-length click would be
 * released before the window manager's move loop starts, which then swallows the next press.)
 */
export async function clickAt(x: number, y: number, opts: { button?: number; repeat?: number } = {}): Promise<void> {
  await moveTo(x, y);
  const button = String(opts.button ?? 1);
  for (let i = 0; i < (opts.repeat ?? 1); i++) {
    if (i > 0) await sleep(70);
    xdo("mousedown", button);
    await sleep(90);
    xdo("mouseup", button);
  }
  await sleep(400);
}

/** Press, move in steps, release: what a user's drag looks like to the window manager. */
export async function dragFrom(x: number, y: number, dx: number, dy: number): Promise<void> {
  await moveTo(x, y);
  xdo("mousedown", "1");
  // Let the page ask for the native loop before the pointer moves.
  await sleep(400);
  const steps = 4;
  for (let i = 1; i <= steps; i++) {
    xdo("mousemove", String(Math.round(x + (dx * i) / steps)), String(Math.round(y + (dy * i) / steps)));
    await sleep(150);
  }
  await sleep(200);
  xdo("mouseup", "1");
  await sleep(500);
}

export async function waitForMainView(driver: WebDriver): Promise<void> {
  const ok = await until(
    () => driver.executeScript("return !!document.querySelector('[data-main-view]')") as Promise<boolean>,
    15_000,
  );
  if (!ok) throw new Error("main view did not appear");
  await waitForPreloaderGone(driver);
}

/** The start-up preloader covers the window for about half a second. */
export async function waitForPreloaderGone(driver: WebDriver): Promise<void> {
  await until(
    () => driver.executeScript("return !document.getElementById('zephion-preloader')") as Promise<boolean>,
    5000,
  );
}

/** Marks onboarding as done (and applies any extra storage), then reloads into the main view. */
export async function openMainView(driver: WebDriver, storage: Record<string, string> = {}): Promise<void> {
  await driver.executeScript(
    `localStorage.setItem("zephi_onboarded_v4", "true");
     for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem(k, v);
     location.reload();`,
    storage,
  );
  await sleep(300);
  await waitForMainView(driver);
}

export function attr(driver: WebDriver, selector: string, name: string): Promise<string | null> {
  return driver.executeScript(
    "const e = document.querySelector(arguments[0]); return e ? e.getAttribute(arguments[1]) : null;",
    selector,
    name,
  ) as Promise<string | null>;
}

export function text(driver: WebDriver, selector: string): Promise<string | null> {
  return driver.executeScript(
    "const e = document.querySelector(arguments[0]); return e ? e.textContent : null;",
    selector,
  ) as Promise<string | null>;
}

export function exists(driver: WebDriver, selector: string): Promise<boolean> {
  return driver.executeScript("return !!document.querySelector(arguments[0])", selector) as Promise<boolean>;
}

/** Waits until nothing matches `selector`; false when something still does. */
export function gone(driver: WebDriver, selector: string, timeoutMs?: number): Promise<boolean> {
  return until(async () => !(await exists(driver, selector)), timeoutMs);
}

/** The side navigation's button for a tab ("home", "games", "quests", ...). */
export const tabButton = (tab: string) => `[data-sidenav] button[data-tab="${tab}"]`;

/** The user record a sign-in answers with. */
export interface SignedInRecord {
  id: string;
  balance?: unknown;
  [field: string]: unknown;
}

/**
 * Signs in from the page with the request the core makes and stores the reply the way the SDK's
 * auth store does (under "pocketbase_auth"); the next load boots signed in. Resolves to the
 * user's record as the server sent it.
 */
export async function signInRecordFromPage(driver: WebDriver, identity: string, password: string): Promise<SignedInRecord> {
  const reply = await driver.executeAsyncScript<{ status: number; record?: SignedInRecord; message?: string }>(
    `const [identity, password, done] = arguments;
     const api = window.__ZEPHION_HOST__.config.apiUrl;
     fetch(api + "/api/collections/users/auth-with-password", {
       method: "POST",
       headers: { "content-type": "application/json" },
       body: JSON.stringify({ identity, password }),
     })
       .then(async (res) => {
         const body = await res.json();
         if (res.ok) localStorage.setItem("pocketbase_auth", JSON.stringify({ token: body.token, record: body.record }));
         done({ status: res.status, record: body.record, message: body.message });
       })
       .catch((e) => done({ status: 0, message: String(e) }));`,
    identity,
    password,
  );
  if (reply.status !== 200 || !reply.record?.id) throw new Error(`sign-in failed: ${reply.status} ${reply.message ?? ""}`);
  return reply.record;
}

/** As `signInRecordFromPage`; resolves to the user's id. */
export async function signInFromPage(driver: WebDriver, identity: string, password: string): Promise<string> {
  return (await signInRecordFromPage(driver, identity, password)).id;
}

/** Presses an element through the page (no pointer travel). */
export function press(driver: WebDriver, selector: string): Promise<void> {
  return driver.executeScript(
    "const e = document.querySelector(arguments[0]); if (!e) throw new Error('no ' + arguments[0]); e.click();",
    selector,
  ) as Promise<void>;
}

/**
 * Presses an element just after the script returns. A press that navigates to a launcher
 * address would keep the driver's script waiting for a page load that never comes.
 */
export function pressSoon(driver: WebDriver, selector: string): Promise<void> {
  return driver.executeScript("setTimeout(() => document.querySelector(arguments[0]).click(), 0)", selector) as Promise<void>;
}

/** `attribute` of every element matching `selector`, in document order. */
export function attrs(driver: WebDriver, selector: string, attribute: string): Promise<(string | null)[]> {
  return driver.executeScript<(string | null)[]>(
    "return [...document.querySelectorAll(arguments[0])].map((e) => e.getAttribute(arguments[1]));",
    selector,
    attribute,
  );
}

/** Opens the friends dialog from the account menu; false when it does not show. */
export async function openFriendsDialog(driver: WebDriver): Promise<boolean> {
  await press(driver, '[data-sidenav] button[aria-label="Account menu"]');
  await driver.executeScript(
    `[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Add a friend").click();`,
  );
  return until(() => exists(driver, "[data-friends-dialog]"));
}

export interface TestAccount {
  id: string;
  username: string;
  email: string;
  password: string;
}

/** A new account made through the public sign-up, as a client would. */
export async function signUp(serviceUrl: string, prefix = "player"): Promise<TestAccount> {
  const { default: PocketBase } = await import("pocketbase");
  const pb = new PocketBase(serviceUrl);
  const tag = `${Date.now().toString(36)}${Math.random().toString(36).slice(2, 6)}`;
  const username = `${prefix}${tag}`;
  const email = `${username}@example.test`;
  const password = "test-password-2026";
  const record = await pb.collection("users").create({ username, email, password, passwordConfirm: password });
  return { id: record.id, username, email, password };
}

/** The account's user record and its wallet rows on the server, read as the account itself. */
export async function serverWallet(serviceUrl: string, account: TestAccount, password = account.password) {
  const { default: PocketBase, BaseAuthStore } = await import("pocketbase");
  const pb = new PocketBase(serviceUrl, new BaseAuthStore());
  await pb.collection("users").authWithPassword(account.email, password);
  const user = await pb.collection("users").getOne(account.id);
  const rows = await pb
    .collection("wallet_transactions")
    .getFullList({ filter: pb.filter("user_id = {:id}", { id: account.id }) });
  return { user, rows };
}

/** A new account (as `signUp`) holding `balance` on the server. */
export async function newUser(service: RunningService, balance = 0, prefix = "player"): Promise<TestAccount> {
  const account = await signUp(service.url, prefix);
  if (balance !== 0) await giveBalance(service, account.id, balance);
  return account;
}

/** Signs the account in from the page and opens the main view with `storage` applied. */
export async function signInAndOpen(driver: WebDriver, account: TestAccount, storage: Record<string, string> = {}) {
  await signInFromPage(driver, account.email, account.password);
  await openMainView(driver, storage);
}

type QuestFlag = "play15" | "play45" | "winMatch" | "winMatchReady" | "watchAd" | "bonusPackClaimed";

/** Today's daily quests as the page stores them: none done and no clip watched unless `flags` says so. */
export function questState(flags: Partial<Record<QuestFlag, boolean>> & { adsWatchedToday?: number } = {}): string {
  return JSON.stringify({
    date: todayUtc(),
    play15: false,
    play45: false,
    winMatch: false,
    watchAd: false,
    bonusPackClaimed: false,
    adsWatchedToday: 0,
    ...flags,
  });
}

/** Today's gameplay total as the play-session tracker stores it. */
export function todayEarnedStorage(amount: number): Record<string, string> {
  return {
    zephi_gameplay_cap_date: todayUtc(),
    zephi_today_gameplay_earned: String(amount),
  };
}

/** Waits until the page's short animations and transitions (under `shortMs`) have ended, so a
 * check of what is drawn does not depend on how busy the machine is; long ambient ones keep on. */
export async function animationsSettled(driver: WebDriver, shortMs = 3000, timeoutMs = 15_000): Promise<boolean> {
  const settled = await until(
    () =>
      driver.executeScript<boolean>(
        `return document.getAnimations().every((a) => {
           const end = a.effect ? a.effect.getComputedTiming().endTime : 0;
           return a.playState !== "running" || !(end <= arguments[0]);
         });`,
        shortMs,
      ),
    timeoutMs,
  );
  // One more frame so the last step is painted before a screenshot.
  await driver.executeAsyncScript(`requestAnimationFrame(() => requestAnimationFrame(arguments[arguments.length - 1]))`);
  return settled;
}
