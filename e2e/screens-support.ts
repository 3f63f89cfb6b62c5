// Helpers for the window chrome and shell tests: real X input through xdotool, page queries
// through WebDriver, and the screenshot folder.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import type { WebDriver } from "selenium-webdriver";

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

export function screenshotDir(): string {
  const dir = process.env.ZEPHION_SCREENSHOT_DIR ?? path.join(repo, "build", "screenshots");
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

export const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** Polls until `check` returns a truthy value or the time runs out; returns the last value. */
export async function until<T>(check: () => Promise<T> | T, timeoutMs = 8000, stepMs = 100): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  let last = await check();
  while (!last && Date.now() < deadline) {
    await sleep(stepMs);
    last = await check();
  }
  return last;
}

export function xdo(...args: string[]): string {
  return execFileSync("xdotool", args, { encoding: "utf8", env: process.env }).trim();
}

/** The program's visible top-level X window. */
export async function windowOf(pid: number): Promise<string> {
  const found = await until(() => {
    try {
      return xdo("search", "--onlyvisible", "--pid", String(pid)).split("\n").filter(Boolean)[0] ?? "";
    } catch {
      return "";
    }
  }, 15_000);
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

/**
 * Signs in from the page with the request the core makes and stores the reply the way the SDK's
 * auth store does (under "pocketbase_auth"); the next load boots signed in. Resolves to the
 * user's id.
 */
export async function signInFromPage(driver: WebDriver, identity: string, password: string): Promise<string> {
  const reply = await driver.executeAsyncScript<{ status: number; id?: string; message?: string }>(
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
         done({ status: res.status, id: body.record?.id, message: body.message });
       })
       .catch((e) => done({ status: 0, message: String(e) }));`,
    identity,
    password,
  );
  if (reply.status !== 200 || !reply.id) throw new Error(`sign-in failed: ${reply.status} ${reply.message ?? ""}`);
  return reply.id;
}

/** Presses an element through the page (no pointer travel). */
export function press(driver: WebDriver, selector: string): Promise<void> {
  return driver.executeScript(
    "const e = document.querySelector(arguments[0]); if (!e) throw new Error('no ' + arguments[0]); e.click();",
    selector,
  ) as Promise<void>;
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
