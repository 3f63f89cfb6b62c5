// The onboarding in the real program with the local service: the first-run gate, Preview
// mode, the scan of a drive-map fixture, the device switches, the e-mail forms and the
// browser sign-in completed in Debian's chromium through the host's loopback listener.
import fs from "node:fs";
import path from "node:path";
import { By, Key } from "selenium-webdriver";
import { afterEach, describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { startBrowser, type RunningBrowser } from "../testkit/browser";
import { accepts as portAccepts } from "../testkit/net";
import { shot, useFixture } from "./fixture";
import { recordingOpener, threeGameDrive } from "./games-support";
import { clickButton, currentStep, fillInput, inputValues, shootThemes, storedItem, waitForText } from "./onboarding-support";
import { exists, screenshotDir, sleep, until, waitForMainView, waitForPreloaderGone } from "./screens-support";

const DEMO = { email: "demo@zephion.test", username: "demo", password: "zephion-demo-2026" };
const ob = "[data-onboarding]";
const signInButton = '[data-sidenav] button[aria-label="Sign In"]';
const avatarButton = '[data-sidenav] button[aria-label="Account menu"]';

const fx = useFixture({ service: { seedDemo: true } });
let browser: RunningBrowser | undefined;

afterEach(async () => {
  await browser?.quit();
  browser = undefined;
});

async function launch(opts: { dataDir?: string; args?: string[]; env?: Record<string, string> } = {}) {
  const app = await fx.launch(opts);
  expect(await until(() => exists(app.driver, ob), 15_000)).toBe(true);
  await waitForPreloaderGone(app.driver);
  return app;
}

async function toAccountStep(a: RunningApp): Promise<void> {
  expect(await clickButton(a, "Get started", ob)).toBe(true);
  expect(await until(async () => (await currentStep(a)) === "2")).toBe(true);
  expect(
    await until(() => a.driver.executeScript<boolean>(`return !document.querySelector(".zc-ob-continue").disabled;`)),
  ).toBe(true);
  await a.driver.executeScript(`document.querySelector(".zc-ob-continue").click();`);
  expect(await until(async () => (await currentStep(a)) === "3")).toBe(true);
}

function stored<T>(a: RunningApp, key: string): Promise<T | null> {
  return storedItem(a, key).then((raw) => (raw === null ? null : (JSON.parse(raw) as T)));
}

describe("first run", () => {
  it("shows the onboarding; Preview mode opens the main view as a guest, and the next start skips it", async () => {
    const a = await launch();
    const dataDir = a.dataDir;
    expect(await currentStep(a)).toBe("1");
    expect(await exists(a.driver, "[data-main-view]")).toBe(false);
    expect(await waitForText(a, ".zc-ob-welcome .zc-ob-eyebrow", "WELCOME TO ZEPHION")).toBe(true);
    // The reveal sweeps the title from hidden to the text colour.
    expect(await until(() => a.driver.executeScript<boolean>(`return Number(document.querySelector("[data-reveal]").dataset.reveal) > 20;`))).toBe(true);
    await sleep(1200);
    await shootThemes(a, "onboarding-welcome");

    expect(await clickButton(a, "Preview mode", ob)).toBe(true);
    await waitForMainView(a.driver);
    expect(await exists(a.driver, signInButton)).toBe(true);
    expect(await storedItem(a, "zephi_onboarded_v4")).toBe("true");
    expect(await stored(a, "zephi_desktop_preferences")).toEqual({ games: [], autoStartup: true, minimizeToTray: true });
    expect(await stored(a, "zephi_desktop_session")).toMatchObject({ id: "guest", isPlatformAuth: false });
    await a.quit();

    const again = await fx.launch({ dataDir });
    await waitForMainView(again.driver);
    expect(await exists(again.driver, ob)).toBe(false);
  });
});

describe("games and account steps", () => {
  it("preselects and counts three installed games; the switches store at once; the forms report errors; a sign-in finishes", async () => {
    const drive = threeGameDrive();
    const a = await launch(drive);
    expect(await clickButton(a, "Get started", ob)).toBe(true);
    expect(await waitForText(a, "[data-scan-status]", "3 installed games found")).toBe(true);
    const tiles = await a.driver.executeScript<[string, string][]>(
      `return [...document.querySelectorAll('[data-group="installed"] [data-game]')].map((t) => [t.dataset.game, t.getAttribute("aria-pressed")]);`,
    );
    expect(tiles).toEqual([
      ["lol", "true"],
      ["fortnite", "true"],
      ["wow", "true"],
    ]);
    expect(await waitForText(a, ".zc-ob-continue", "Continue (3 selected)")).toBe(true);
    expect(await waitForText(a, '[data-group="installed"] .zc-ob-group-label', "INSTALLED ON THIS PC (3)")).toBe(true);
    expect(await waitForText(a, '[data-group="more"] .zc-ob-group-label', "MORE SUPPORTED GAMES (7)")).toBe(true);
    // The liquid has risen to the games step's height.
    expect(await a.driver.executeScript(`return document.querySelector("[data-liquid-height]").dataset.liquidHeight;`)).toBe("46");
    // From the keyboard: Enter on a tile selects it, Space unselects it again.
    const cs2 = await a.driver.findElement(By.css('[data-game="cs2"]'));
    await cs2.sendKeys(Key.ENTER);
    expect(await waitForText(a, ".zc-ob-continue", "Continue (4 selected)")).toBe(true);
    await cs2.sendKeys(Key.SPACE);
    expect(await waitForText(a, ".zc-ob-continue", "Continue (3 selected)")).toBe(true);
    await sleep(1300);
    await shootThemes(a, "onboarding-games");

    await a.driver.executeScript(`document.querySelector(".zc-ob-continue").click();`);
    expect(await until(async () => (await currentStep(a)) === "3")).toBe(true);
    const device = await a.driver.executeScript<string>(`return document.querySelector("[data-device-row]").textContent;`);
    const hwid = (await storedItem(a, "zephi_desktop_hwid")) ?? "";
    expect(device).toContain(`This PC (${hwid.slice(0, 9)}...)`);

    // "Tray" off: stored at once, while the onboarding is still open.
    await a.driver.findElement(By.css('[data-switch="tray"]')).sendKeys(Key.SPACE);
    expect(await until(async () => (await storedItem(a, "zephi_setting_close_behavior")) === '"quit"')).toBe(true);
    expect(await storedItem(a, "zephi_setting_start_minimized")).toBe("false");
    expect(await exists(a.driver, ob)).toBe(true);
    await sleep(1300);
    await shootThemes(a, "onboarding-account");

    // Registration with a two-character name.
    expect(await clickButton(a, "New to Zephion? Create account", ob)).toBe(true);
    await a.driver.findElement(By.css(`${ob} input[name=username]`)).sendKeys("ab");
    await a.driver.findElement(By.css(`${ob} input[name=identity]`)).sendKeys("ab@example.com");
    await a.driver.findElement(By.css(`${ob} input[name=password]`)).sendKeys("long-enough-1");
    expect(await clickButton(a, "Create account and finish", ob)).toBe(true);
    expect(await waitForText(a, `${ob} [data-error]`, "Username must be at least 3 characters.")).toBe(true);
    expect(await inputValues(a, ob)).toEqual({ username: "ab", identity: "ab@example.com", password: "long-enough-1" });
    await shot(a, "onboarding-account-error.png");

    // Back to sign-in: the error goes; a wrong password brings the server's refusal.
    expect(await clickButton(a, "Already registered? Sign in", ob)).toBe(true);
    expect(await exists(a.driver, `${ob} [data-error]`)).toBe(false);
    await fillInput(a, `${ob} input[name=identity]`, DEMO.email);
    await fillInput(a, `${ob} input[name=password]`, "not-the-password");
    expect(await clickButton(a, "Sign in and finish", ob)).toBe(true);
    expect(await waitForText(a, `${ob} [data-error]`, "Invalid email/username or password.")).toBe(true);

    await fillInput(a, `${ob} input[name=password]`, DEMO.password);
    expect(await clickButton(a, "Sign in and finish", ob)).toBe(true);
    await waitForMainView(a.driver);
    expect(await until(() => exists(a.driver, avatarButton), 10_000)).toBe(true);
    expect(await stored(a, "zephi_desktop_session")).toMatchObject({
      username: DEMO.username,
      isPlatformAuth: true,
      isDesktopRegistered: true,
    });
    // The selection keeps the scan's order; which games it holds is what counts.
    const session = await stored<{ favoriteGames: string[] }>(a, "zephi_desktop_session");
    expect([...session!.favoriteGames].sort()).toEqual(["fortnite", "lol", "wow"]);
    const prefs = await stored<{ games: string[]; autoStartup: boolean; minimizeToTray: boolean }>(a, "zephi_desktop_preferences");
    expect({ ...prefs, games: [...prefs!.games].sort() }).toEqual({
      games: ["fortnite", "lol", "wow"],
      autoStartup: true,
      minimizeToTray: false,
    });
  });
});

function callbackPort(authUrl: string): number {
  const callback = new URL(authUrl).searchParams.get("callback") ?? "";
  return Number(new URL(callback).port);
}

describe("browser sign-in", () => {
  it("completes in chromium: authorize page, redirect to the loopback listener, code exchange, signed-in main view", async () => {
    browser = await startBrowser();
    const b = browser;
    const a = await launch({ env: { ZEPHION_OPENER: b.launcher } });
    await toAccountStep(a);

    // A first attempt, cancelled: the overlay closes and its listener stops.
    expect(await clickButton(a, "Continue with Zephion", ob)).toBe(true);
    expect(await until(() => exists(a.driver, "[data-signing-in]"))).toBe(true);
    expect(await until(() => b.opened().length === 1, 10_000)).toBe(true);
    const first = b.opened()[0]!;
    expect(first.startsWith(`${fx.service.url}/authorize?callback=http%3A%2F%2F127.0.0.1%3A`)).toBe(true);
    expect(first).toMatch(/&state=[A-Za-z0-9_-]{43}&code_challenge=[A-Za-z0-9_-]{43}&code_challenge_method=S256$/);
    expect(await portAccepts(callbackPort(first))).toBe(true);
    await sleep(400);
    await shot(a, "onboarding-signing-in.png");
    expect(await clickButton(a, "Cancel", "[data-signing-in]")).toBe(true);
    expect(await until(async () => !(await exists(a.driver, "[data-signing-in]")))).toBe(true);
    expect(await until(async () => !(await portAccepts(callbackPort(first))), 3000)).toBe(true);

    // The second attempt: a new state; "Open browser again" opens the identical address.
    expect(await clickButton(a, "Continue with Zephion", ob)).toBe(true);
    expect(await until(() => b.opened().length === 2, 10_000)).toBe(true);
    const second = b.opened()[1]!;
    expect(second).not.toBe(first);
    expect(await clickButton(a, "Open browser again", "[data-signing-in]")).toBe(true);
    expect(await until(() => b.opened().length === 3, 10_000)).toBe(true);
    expect(b.opened()[2]).toBe(second);

    // The browser: the service's authorize page, filled with the demo account.
    // Typing starts once the third load is done, so no reload wipes the form.
    expect(await until(() => b.loaded() === 3, 15_000)).toBe(true);
    expect(await b.driver.getCurrentUrl()).toBe(second);
    expect((await b.driver.findElements(By.css("#identity"))).length).toBe(1);
    await b.driver.findElement(By.css("#identity")).sendKeys(DEMO.email);
    await b.driver.findElement(By.css("#password")).sendKeys(DEMO.password);
    await b.driver.findElement(By.css("#submit")).click();
    expect(
      await until(async () => {
        const body = await b.driver.findElements(By.css("h2"));
        return body.length > 0 && (await body[0]!.getText()) === "Authentication Successful";
      }, 15_000),
    ).toBe(true);
    expect(new URL(await b.driver.getCurrentUrl()).port).toBe(String(callbackPort(second)));
    fs.writeFileSync(path.join(screenshotDir(), "browser-signin-success.png"), Buffer.from(await b.driver.takeScreenshot(), "base64"));

    // The window: the overlay has gone and the main view shows the demo account.
    await waitForMainView(a.driver);
    expect(await until(() => exists(a.driver, avatarButton), 10_000)).toBe(true);
    expect(await exists(a.driver, "[data-signing-in]")).toBe(false);
    expect(await stored(a, "zephi_desktop_session")).toMatchObject({ username: DEMO.username, isPlatformAuth: true });
    const auth = await stored<{ token?: string; record?: { username?: string } }>(a, "pocketbase_auth");
    expect(auth?.record?.username).toBe(DEMO.username);
    expect(typeof auth?.token).toBe("string");
  });
});

describe("browser sign-in failures", () => {
  it("a callback with another state leaves the overlay waiting; one with an error closes it and shows the error", async () => {
    const opener = recordingOpener();
    const a = await launch({ env: opener.env });
    await toAccountStep(a);

    expect(await clickButton(a, "Continue with Zephion", ob)).toBe(true);
    expect(await until(() => opener.opened().length === 1, 10_000)).toBe(true);
    const first = new URL(opener.opened()[0]!);
    const firstCallback = first.searchParams.get("callback")!;
    const refused = await fetch(`${firstCallback}?state=not-the-state&token=forged`);
    expect(await refused.text()).toContain("Security Check Failed");
    await sleep(500);
    expect(await exists(a.driver, "[data-signing-in]")).toBe(true);
    expect(await exists(a.driver, `${ob} [data-error]`)).toBe(false);
    expect(await storedItem(a, "pocketbase_auth")).toBeNull();

    expect(await clickButton(a, "Cancel", "[data-signing-in]")).toBe(true);
    expect(await clickButton(a, "Continue with Zephion", ob)).toBe(true);
    expect(await until(() => opener.opened().length === 2, 10_000)).toBe(true);
    const second = new URL(opener.opened()[1]!);
    const state = second.searchParams.get("state")!;
    const answered = await fetch(`${second.searchParams.get("callback")!}?state=${state}&error=access_denied`);
    expect(await answered.text()).toContain("Authentication Successful");
    expect(await waitForText(a, `${ob} [data-error]`, "access_denied")).toBe(true);
    expect(await exists(a.driver, "[data-signing-in]")).toBe(false);
    expect(await currentStep(a)).toBe("3");
  });
});
