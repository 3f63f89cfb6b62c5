// The settings dialog in the real program with the local service: opening pages, closing by
// Escape and backdrop, the close behaviour, the theme, the panel size, profile and device.
import { describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { shot, useFixture } from "./fixture";
import {
  clickAt,
  exists,
  geometry,
  openMainView,
  press,
  screenPoint,
  signInFromPage,
  signUp,
  sleep,
  text,
  until,
  waitForFocus,
  windowOf,
  xdo,
} from "./screens-support";
import { GAME_TABLE, recordingOpener, threeGameMachine } from "./games-support";

const fx = useFixture();
const launch = fx.launch;

const dialog = "[data-settings-dialog]";
const settingsButton = '[data-sidenav] button[aria-label="Settings"]';
const shownPage = (a: RunningApp) =>
  a.driver.executeScript("return document.querySelector('[data-settings-page]')?.dataset.settingsPage ?? null");

async function openSettings(a: RunningApp): Promise<void> {
  await press(a.driver, settingsButton);
  expect(await until(() => exists(a.driver, dialog))).toBe(true);
}

async function focusedWindow(a: RunningApp): Promise<string> {
  const win = await windowOf(a.pid);
  await waitForFocus(a, 8000);
  return win;
}

async function setWindowHeight(a: RunningApp, win: string, height: number): Promise<void> {
  xdo("windowsize", win, "1280", String(height));
  const ok = await until(async () => (await a.driver.executeScript("return window.innerHeight")) === height, 5000);
  if (!ok) throw new Error(`the window did not become ${height} px high`);
}

describe("opening and closing", () => {
  it('"View profile" opens on the profile page even when last closed on another', async () => {
    const account = await signUp(fx.service.url, "viewer");
    const a = await launch();
    await signInFromPage(a.driver, account.email, account.password);
    await openMainView(a.driver);
    const avatar = '[data-sidenav] button[aria-label="Account menu"]';
    expect(await until(() => exists(a.driver, avatar), 10_000)).toBe(true);

    await openSettings(a);
    expect(await shownPage(a)).toBe("appearance");
    await press(a.driver, "#settings-tab-notifications");
    await press(a.driver, "#settings-close");
    expect(await exists(a.driver, dialog)).toBe(false);

    await press(a.driver, avatar);
    await a.driver.executeScript(
      `[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "View profile").click();`,
    );
    expect(await until(() => exists(a.driver, dialog))).toBe(true);
    expect(await shownPage(a)).toBe("profile");
    expect(await text(a.driver, "[data-settings-profile-name]")).toBe(account.username);
    expect(await text(a.driver, "[data-settings-profile-sub]")).toBe(account.email);
    expect(await text(a.driver, "#profile-edit")).toBe("Edit on website");
  });

  it("a real Escape closes it; a click inside the panel does not, one on the backdrop does", async () => {
    const a = await launch();
    await openMainView(a.driver);
    const win = await focusedWindow(a);

    await openSettings(a);
    xdo("key", "Escape");
    expect(await until(async () => !(await exists(a.driver, dialog)))).toBe(true);

    await openSettings(a);
    // Empty space in the header, beside the title.
    await clickAt(...(await screenPoint(a.driver, win, ".zc-set-header", 0.5, 0.5)));
    expect(await exists(a.driver, dialog)).toBe(true);
    // The backdrop, left of the panel.
    const panel = await screenPoint(a.driver, win, dialog, 0, 0.5);
    await clickAt(panel[0] - 20, panel[1]);
    expect(await until(async () => !(await exists(a.driver, dialog)))).toBe(true);
  });
});

describe("general page", () => {
  it('"Quit Zephion" makes the window\'s Close button quit the program', async () => {
    const a = await launch();
    await openMainView(a.driver);
    await openSettings(a);
    await press(a.driver, "#settings-tab-general");
    await a.driver.executeScript(
      `const s = document.querySelector("#setting-close-behavior");
       s.value = "quit";
       s.dispatchEvent(new Event("change", { bubbles: true }));`,
    );
    expect(
      await a.driver.executeScript("return localStorage.getItem('zephi_setting_close_behavior')"),
    ).toBe('"quit"');
    await press(a.driver, "#settings-close");
    const win = await windowOf(a.pid);
    await clickAt(...(await screenPoint(a.driver, win, '[data-window-controls] button[aria-label="Close"]')));
    expect(await until(() => !a.isAlive(), 10_000)).toBe(true);
  });
});

describe("appearance", () => {
  it("a theme card re-themes the whole page at once", async () => {
    const a = await launch();
    await openMainView(a.driver);
    await openSettings(a);
    const look = () =>
      a.driver.executeScript(
        `return [document.documentElement.dataset.theme,
                 getComputedStyle(document.querySelector("[data-main-view]")).backgroundColor,
                 getComputedStyle(document.querySelector("[data-settings-dialog]")).backgroundColor,
                 document.querySelector("#theme-card-" + arguments[0]).getAttribute("aria-pressed")];`,
        "light",
      ) as Promise<[string, string, string, string]>;
    expect(await look()).toEqual(["dark", "rgb(39, 41, 46)", "rgb(39, 41, 46)", "false"]);
    await press(a.driver, "#theme-card-light");
    expect(await look()).toEqual(["light", "rgb(248, 248, 248)", "rgb(255, 255, 255)", "true"]);
    await press(a.driver, "#theme-card-oled");
    expect((await look()).slice(0, 3)).toEqual(["oled", "rgb(0, 0, 0)", "rgb(18, 18, 22)"]);
    expect(await a.driver.executeScript("return localStorage.getItem('zephi_theme')")).toBe("oled");
  });
});

describe("panel size", () => {
  it("is 640 px high in a 900 px window and 620 px in a 700 px one", async () => {
    const a = await launch();
    await openMainView(a.driver);
    const win = await windowOf(a.pid);
    await openSettings(a);
    const panelHeight = () =>
      a.driver.executeScript("return document.querySelector(arguments[0]).getBoundingClientRect().height", dialog);
    await setWindowHeight(a, win, 900);
    expect(await until(async () => (await panelHeight()) === 640)).toBe(true);
    await setWindowHeight(a, win, 700);
    expect(await until(async () => (await panelHeight()) === 620)).toBe(true);
    expect(geometry(win).height).toBe(700);
  });
});

describe("profile and privacy for a guest", () => {
  it("shows the guest line, two Connect buttons and the masked device id", async () => {
    const a = await launch();
    await openMainView(a.driver, { zephi_desktop_hwid: "HWID-ABC123-XY9Z" });
    await openSettings(a);
    await press(a.driver, "#settings-tab-profile");
    expect(await text(a.driver, "[data-settings-profile-sub]")).toBe("Guest session - sign in to keep your ZephiCoins");
    expect(await text(a.driver, "#profile-edit")).toBe("Sign in");
    expect([await text(a.driver, "#connect-google"), await text(a.driver, "#connect-discord")]).toEqual([
      "Connect",
      "Connect",
    ]);
    expect(await exists(a.driver, "[data-connected]")).toBe(false);
    await press(a.driver, "#settings-tab-privacy");
    expect(await text(a.driver, "[data-device-id]")).toBe("HWID-ABC1****");
    expect(await text(a.driver, "[data-device-registered]")).toBe("Not registered");
  });
});

describe("game detection", () => {
  it("lists the scanned games with their tracking toggles, the rest as not installed, and keeps choices over a rescan", async () => {
    const machine = threeGameMachine();
    const a = await launch(machine);
    await openMainView(a.driver);
    await openSettings(a);
    await press(a.driver, "#settings-tab-games");
    expect(await until(async () => (await text(a.driver, "[data-settings-rescan]")) === "Rescan", 15_000)).toBe(true);
    expect(await text(a.driver, "[data-detected-count]")).toBe("Detected on this PC (3)");
    const toggles = () =>
      a.driver.executeScript(
        `return [...document.querySelectorAll("[data-detected-games] input[role=switch]")].map((t) => [t.id, t.checked]);`,
      );
    expect(await toggles()).toEqual([
      ["setting-track_lol", true],
      ["setting-track_minecraft", true],
      ["setting-track_warframe", true],
    ]);
    expect(await text(a.driver, "[data-missing-games] h4")).toBe(`Not Installed (${GAME_TABLE.games.length - 3})`);

    await press(a.driver, "#setting-track_warframe");
    expect(await a.driver.executeScript("return localStorage.getItem('zephi_setting_track_warframe')")).toBe("false");
    await press(a.driver, "[data-settings-rescan]");
    expect(await until(async () => (await text(a.driver, "[data-settings-rescan]")) === "Rescan", 15_000)).toBe(true);
    expect(await toggles()).toEqual([
      ["setting-track_lol", true],
      ["setting-track_minecraft", true],
      ["setting-track_warframe", false],
    ]);
    await shot(a, "settings-games-detected.png");
  });
});

describe("account pages on the web site", () => {
  it("Connect and Sign in open the site's account settings through the system's handler", async () => {
    const opener = recordingOpener();
    const a = await launch({ env: opener.env });
    await openMainView(a.driver);
    await openSettings(a);
    await press(a.driver, "#settings-tab-profile");
    await press(a.driver, "#connect-discord");
    await press(a.driver, "#profile-edit");
    const want = `${fx.service.url}/dashboard/settings`;
    expect(await until(() => opener.opened().length === 2, 5000)).toBe(true);
    expect(opener.opened()).toEqual([want, want]);
  });
});

describe("screenshots", () => {
  it("every page in the dark theme, appearance in light and oled, and at 1024 px", async () => {
    const a = await launch();
    await openMainView(a.driver);
    const win = await windowOf(a.pid);
    await openSettings(a);
    for (const page of ["appearance", "language", "general", "notifications", "overlay", "games", "profile", "privacy"]) {
      await press(a.driver, `#settings-tab-${page}`);
      if (page === "games") await until(async () => (await text(a.driver, "[data-settings-rescan]")) === "Rescan");
      await sleep(300);
      await shot(a, `settings-${page}.png`);
    }
    await press(a.driver, "#settings-tab-appearance");
    for (const theme of ["light", "oled"]) {
      await press(a.driver, `#theme-card-${theme}`);
      await sleep(300);
      await shot(a, `settings-appearance-${theme}.png`);
    }
    await press(a.driver, "#theme-card-dark");
    xdo("windowsize", win, "1024", "700");
    await until(async () => (await a.driver.executeScript("return window.innerWidth")) === 1024, 5000);
    await sleep(300);
    await shot(a, "settings-1024.png");
    expect(await exists(a.driver, dialog)).toBe(true);
  });
});
