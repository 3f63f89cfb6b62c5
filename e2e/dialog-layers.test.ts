// Dialogs in the real program: drawn above the tab area's scrollbar, closed by Escape when they
// may be (the sponsor clip not while it counts) with focus back on what opened them, and
// avatars that cannot be loaded shown as the user's initials.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Key } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { useFixture } from "./fixture";
import {
  clientRect,
  exists,
  gone as goneFrom,
  openMainView,
  signInFromPage,
  signUp,
  sleep,
  text,
  until,
  windowOf,
  type Rect,
  type TestAccount,
} from "./screens-support";

const fx = useFixture();
let app: RunningApp;
let account: TestAccount;
const shots = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-layers-"));
// Nothing listens here: an avatar on it never loads.
const DEAD_AVATAR = "http://127.0.0.1:9/avatar.png";

beforeAll(async () => {
  app = await fx.launch();
  account = await signUp(fx.service.url, "layers");
});

afterAll(() => {
  fs.rmSync(shots, { recursive: true, force: true });
});

const focusAndPress = async (selector: string, key: string = Key.ENTER) => {
  await app.driver.executeScript(`document.querySelector(arguments[0]).focus()`, selector);
  await app.driver.actions().sendKeys(key).perform();
};
const escape = () => app.driver.actions().sendKeys(Key.ESCAPE).perform();
const focused = (selector: string) =>
  app.driver.executeScript<boolean>(`return document.activeElement === document.querySelector(arguments[0])`, selector);
const gone = (selector: string) => goneFrom(app.driver, selector);

/** The window's own pixels (not the engine's snapshot), cropped to `r`. */
async function shoot(name: string, r: Rect): Promise<string> {
  const file = path.join(shots, `${name}.png`);
  const win = await windowOf(app.pid);
  execFileSync("import", ["-silent", "-window", win, "-crop", `${Math.round(r.width)}x${Math.round(r.height)}+${Math.round(r.x)}+${Math.round(r.y)}`, "+repage", file]);
  return file;
}

function differingPixels(a: string, b: string): number {
  // compare exits 1 when the images differ; the count is on stderr either way.
  try {
    execFileSync("compare", ["-metric", "AE", "-fuzz", "8%", a, b, "null:"], { stdio: ["ignore", "ignore", "pipe"] });
    return 0;
  } catch (e) {
    return Number(String((e as { stderr: Buffer }).stderr).trim().split(/\s/)[0]);
  }
}

describe("stacking", () => {
  it("a dialog holds no scrollbar pixels after the tab area was scrolled", async () => {
    const win = await windowOf(app.pid);
    execFileSync("xdotool", ["windowsize", "--sync", win, "1024", "680"]);
    await openMainView(app.driver, { zephi_theme: "dark" });
    await sleep(500);
    const canvas = "[data-tab-view]";
    const scrollable = await app.driver.executeScript<boolean>(
      `const c = document.querySelector(arguments[0]); return c.scrollHeight > c.clientHeight + 200;`,
      canvas,
    );
    expect(scrollable).toBe(true);

    // The same view twice, scrolled the same: once with the area's scrollbar taken away, once
    // scrolled as a user does. The settings panel must look the same in both.
    const openSettings = async (name: string) => {
      await app.driver.executeScript(`document.querySelector('[data-sidenav] button[aria-label="Settings"]').click()`);
      expect(await until(() => exists(app.driver, "[data-settings-dialog]"))).toBe(true);
      await sleep(700);
      const file = await shoot(name, await clientRect(app.driver, "[data-settings-dialog]"));
      await app.driver.executeScript(`document.querySelector("#settings-close").click()`);
      expect(await gone("[data-settings-dialog]")).toBe(true);
      return file;
    };
    await app.driver.executeScript(`const c = document.querySelector(arguments[0]); c.style.overflowY = "hidden"; c.scrollTop = 300;`, canvas);
    await sleep(300);
    const without = await openSettings("without-scrollbar");
    await app.driver.executeScript(`const c = document.querySelector(arguments[0]); c.style.overflowY = ""; c.scrollTop = 0;`, canvas);
    await sleep(200);
    for (const top of [150, 300]) {
      await app.driver.executeScript(`document.querySelector(arguments[0]).scrollTop = arguments[1];`, canvas, top);
      await sleep(150);
    }
    expect(await app.driver.executeScript<number>(`return document.querySelector(arguments[0]).scrollTop;`, canvas)).toBe(300);
    const scrolled = await openSettings("scrolled");
    expect(differingPixels(without, scrolled)).toBeLessThan(40);
    execFileSync("xdotool", ["windowsize", "--sync", win, "1280", "820"]);
  });
});

describe("Escape", () => {
  it("closes the sign-in dialog and focus returns to the sign-in button", async () => {
    await openMainView(app.driver, { zephi_theme: "dark" });
    const opener = '[data-sidenav] button[aria-label="Sign In"]';
    await focusAndPress(opener);
    expect(await until(() => exists(app.driver, "[data-signin-dialog]"))).toBe(true);
    await escape();
    expect(await gone("[data-signin-dialog]")).toBe(true);
    expect(await focused(opener)).toBe(true);
  });

  it("closes the HUD above the settings first, then the settings, each handing focus back", async () => {
    const opener = '[data-sidenav] button[aria-label="Settings"]';
    await focusAndPress(opener);
    expect(await until(() => exists(app.driver, "[data-settings-dialog]"))).toBe(true);
    await app.driver.executeScript(`document.querySelector("#settings-tab-overlay").click()`);
    await focusAndPress("[data-preview-hud]");
    expect(await until(() => exists(app.driver, "[data-hud-panel]"))).toBe(true);
    await escape();
    expect(await gone("[data-hud-panel]")).toBe(true);
    expect(await exists(app.driver, "[data-settings-dialog]")).toBe(true);
    expect(await focused("[data-preview-hud]")).toBe(true);
    await escape();
    expect(await gone("[data-settings-dialog]")).toBe(true);
    expect(await focused(opener)).toBe(true);
  });

  it("leaves the sponsor clip open while it counts and closes it once the reward is ready", async () => {
    const opener = "[data-sponsor-play]";
    await focusAndPress(opener);
    expect(await until(() => exists(app.driver, '[data-sponsor-dialog][data-state="counting"]'))).toBe(true);
    await escape();
    await sleep(300);
    expect(await exists(app.driver, "[data-sponsor-dialog]")).toBe(true);
    expect(await until(() => exists(app.driver, '[data-sponsor-dialog][data-state="ready"]'), 20_000)).toBe(true);
    await escape();
    expect(await gone("[data-sponsor-dialog]")).toBe(true);
    expect(await focused(opener)).toBe(true);
  });

  it("closes the friends dialog and focus returns to the account menu", async () => {
    const id = await signInFromPage(app.driver, account.email, account.password);
    await openMainView(app.driver, {
      zephi_theme: "dark",
      [`zephi_friends_${id}`]: JSON.stringify([{ id: "f1", username: "Ada Lovelace", avatar: DEAD_AVATAR, status: "online" }]),
    });
    const menu = '[data-sidenav] button[aria-label="Account menu"]';
    expect(await until(() => exists(app.driver, menu), 10_000)).toBe(true);
    await focusAndPress(menu);
    expect(await until(() => exists(app.driver, "[data-user-menu]"))).toBe(true);
    await app.driver.executeScript(
      `[...document.querySelectorAll("[data-user-menu] button")].find((b) => b.textContent.trim() === "Add a friend").focus();`,
    );
    await app.driver.actions().sendKeys(Key.ENTER).perform();
    expect(await until(() => exists(app.driver, "[data-friends-dialog]"))).toBe(true);
    await escape();
    expect(await gone("[data-friends-dialog]")).toBe(true);
    expect(await focused(menu)).toBe(true);
  });
});

describe("avatars", () => {
  it("show the initials in their frame when the picture does not load", async () => {
    // Signed in above; the user's own avatar points at nothing too.
    await app.driver.executeScript(
      `const auth = JSON.parse(localStorage.getItem("pocketbase_auth"));
       auth.record.avatar = arguments[0];
       localStorage.setItem("pocketbase_auth", JSON.stringify(auth));`,
      DEAD_AVATAR,
    );
    await openMainView(app.driver, { zephi_theme: "dark" });
    const initials = account.username.slice(0, 2).toUpperCase();
    expect(await until(async () => (await text(app.driver, "[data-strip-profile] [data-avatar-initials]")) === initials, 10_000)).toBe(true);
    expect(await text(app.driver, '[aria-label="Account menu"] [data-avatar-initials]')).toBe(initials);
    expect(await exists(app.driver, ".zc-strip-avatar img, [aria-label='Account menu'] img")).toBe(false);

    await app.driver.executeScript(`document.querySelector('[data-sidenav] button[aria-label="Account menu"]').click()`);
    await app.driver.executeScript(
      `[...document.querySelectorAll("[data-user-menu] button")].find((b) => b.textContent.trim() === "View profile").click();`,
    );
    expect(await until(async () => (await text(app.driver, "[data-settings-profile-box] [data-avatar-initials]")) === initials)).toBe(true);
    await escape();
    expect(await gone("[data-settings-dialog]")).toBe(true);

    await app.driver.executeScript(`document.querySelector('[data-sidenav] button[aria-label="Account menu"]').click()`);
    await app.driver.executeScript(
      `[...document.querySelectorAll("[data-user-menu] button")].find((b) => b.textContent.trim() === "Add a friend").click();`,
    );
    await app.driver.executeScript(`document.querySelector("[data-friends-tab=list]").click()`);
    expect(await until(async () => (await text(app.driver, '[data-friend-id="f1"] [data-avatar-initials]')) === "AL")).toBe(true);
    // The frame keeps its size.
    const frame = await clientRect(app.driver, '[data-friend-id="f1"] [data-avatar-initials]');
    expect([Math.round(frame.width), Math.round(frame.height)]).toEqual([32, 32]);
  });
});
