// axe-core inside the real program on the settings, friends and sponsor dialogs and the HUD, in
// each theme: no violation of names, roles, keyboard access or colour contrast (the contrast
// findings are also written to build/screenshots/axe-dialogs-contrast.json). Then the keyboard:
// Tab stays inside the settings dialog, reaches every page button with the primary focus ring,
// and Enter works.
import { Key } from "selenium-webdriver";
import { beforeAll, describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { AxeAudit } from "./axe-support";
import { shot, useFixture } from "./fixture";
import {
  exists,
  moveTo,
  openFriendsDialog,
  openMainView,
  press,
  signInFromPage,
  signUp,
  sleep,
  until,
} from "./screens-support";

const audit = new AxeAudit("axe-dialogs-contrast.json");
const fx = useFixture({ audits: [audit] });
let app: RunningApp;

beforeAll(async () => {
  app = await fx.launch();
  // Signed in, so the account menu (and with it the friends dialog) is there.
  const account = await signUp(fx.service.url, "a11y");
  await signInFromPage(app.driver, account.email, account.password);
});

const axe = (selector: string, key: string) => audit.check(app.driver, selector, key);

const PAGES = ["appearance", "language", "general", "notifications", "overlay", "games", "profile", "privacy"];

describe("accessibility of the dialogs", () => {
  for (const theme of ["dark", "light", "oled"] as const) {
    it(`settings pages, friends, sponsor and HUD in ${theme}`, async () => {
      await openMainView(app.driver, { zephi_theme: theme });
      await press(app.driver, '[data-sidenav] button[aria-label="Settings"]');
      expect(await until(() => exists(app.driver, "[data-settings-dialog]"))).toBe(true);
      const problems: string[] = [];
      for (const page of PAGES) {
        await press(app.driver, `#settings-tab-${page}`);
        await sleep(150);
        problems.push(...(await axe("[data-settings-dialog]", `settings-${page}-${theme}`)));
      }
      await press(app.driver, "#settings-tab-overlay");
      await press(app.driver, "[data-preview-hud]");
      expect(await until(() => exists(app.driver, "[data-hud-panel]"))).toBe(true);
      problems.push(...(await axe("[data-hud-panel]", `hud-${theme}`)));
      await shot(app, `hud-${theme}.png`);
      await press(app.driver, '[data-hud-panel] button[aria-label="Close Overlay"]');
      await press(app.driver, "#settings-close");

      const avatar = '[data-sidenav] button[aria-label="Account menu"]';
      expect(await until(() => exists(app.driver, avatar), 10_000)).toBe(true);
      expect(await openFriendsDialog(app.driver)).toBe(true);
      problems.push(...(await axe("[data-friends-dialog]", `friends-add-${theme}`)));
      await shot(app, `friends-${theme}.png`);
      await press(app.driver, "[data-friends-tab=list]");
      problems.push(...(await axe("[data-friends-dialog]", `friends-list-${theme}`)));
      await press(app.driver, '[data-friends-dialog] button[aria-label="Close"]');

      // Last: a counting clip cannot be closed; the next run reloads the page.
      await press(app.driver, "[data-sponsor-play]");
      expect(await until(() => exists(app.driver, "[data-sponsor-dialog]"))).toBe(true);
      problems.push(...(await axe("[data-sponsor-dialog]", `sponsor-${theme}`)));
      await shot(app, `sponsor-counting-${theme}.png`);
      expect(problems).toEqual([]);
    });
  }

  it("Tab stays in the settings dialog, reaches every page button with the ring, and Enter opens a page", async () => {
    // A pointer resting over the page can count as the last input and hide keyboard rings.
    await moveTo(1919, 1079);
    await openMainView(app.driver, { zephi_theme: "dark" });
    await press(app.driver, '[data-sidenav] button[aria-label="Settings"]');
    expect(await until(() => exists(app.driver, "[data-settings-dialog]"))).toBe(true);
    const reached: { id: string; inside: boolean; outline: string }[] = [];
    for (let i = 0; i < 30; i++) {
      await app.driver.actions().sendKeys(Key.TAB).perform();
      reached.push(
        await app.driver.executeScript<{ id: string; inside: boolean; outline: string }>(
          `const e = document.activeElement;
           const s = getComputedStyle(e);
           // The engine decides when focus counts as keyboard focus; a ring is owed only then.
           return { id: e.id || e.getAttribute("aria-label") || e.tagName,
                    inside: !!e.closest("[data-settings-dialog]"),
                    outline: e.matches(":focus-visible") ? s.outlineStyle + " " + s.outlineColor : "not keyboard focus" };`,
        ),
      );
    }
    expect(reached.filter((r) => !r.inside)).toEqual([]);
    const ids = new Set(reached.map((r) => r.id));
    for (const want of ["settings-close", ...PAGES.map((p) => `settings-tab-${p}`), "theme-card-light", "setting-reduce_motion"]) {
      expect(ids).toContain(want);
    }
    // Every ring is drawn: the primary colour, or the text colour on a primary fill.
    const ringed = reached.filter((r) => r.outline !== "not keyboard focus");
    expect(ringed.length).toBeGreaterThan(0);
    expect(ringed.filter((r) => !/^solid rgb\((89, 139, 44|243, 244, 246)\)$/.test(r.outline))).toEqual([]);

    await app.driver.executeScript(`document.querySelector("#settings-tab-games").focus()`);
    await app.driver.actions().sendKeys(Key.ENTER).perform();
    expect(
      await until(() =>
        app.driver.executeScript<boolean>(`return document.querySelector("[data-settings-page]").dataset.settingsPage === "games"`),
      ),
    ).toBe(true);
    await app.driver.executeScript(`document.querySelector("#setting-auto_detect_games").focus()`);
    await app.driver.actions().sendKeys(Key.SPACE).perform();
    expect(await app.driver.executeScript("return localStorage.getItem('zephi_setting_auto_detect_games')")).toBe("false");
    await shot(app, "settings-focus.png");
  });
});
