// axe-core run inside the real program on the home dashboard, the Games tab and the chrome, in each
// theme: no violation of names, roles, keyboard access or colour contrast (the contrast findings
// are also written to build/screenshots/axe-contrast.json).
import { Key } from "selenium-webdriver";
import { beforeAll, describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { AxeAudit } from "./axe-support";
import { shot, useFixture } from "./fixture";
import { threeGameMachine } from "./games-support";
import { openMainView, text, until } from "./screens-support";

const audit = new AxeAudit("axe-contrast.json");
const machine = threeGameMachine();
const fx = useFixture({ siteUrl: false, args: machine.args, env: machine.env, audits: [audit] });
let app: RunningApp;

beforeAll(async () => {
  app = await fx.launch();
});

describe("accessibility", () => {
  for (const theme of ["dark", "light", "oled"] as const) {
    it(`home and Games tabs in ${theme}`, async () => {
      await openMainView(app.driver, {
        zephi_theme: theme,
        zephi_desktop_preferences: JSON.stringify({ games: [] }),
        zephi_gameplay_sessions: JSON.stringify([
          { id: "s1", gameId: "lol", gameName: "League of Legends", minutes: 12, zcEarned: 0.04, timestamp: "Just now", mode: "Live Session Verified" },
        ]),
      });
      expect(await until(async () => (await text(app.driver, "[data-ready-count]")) === "3 ready", 10_000)).toBe(true);
      // Pin one game and open the picker, so the portrait card and the picker rows are checked too.
      await app.driver.executeScript(`document.querySelector('[data-heart="lol"]').click()`);
      await app.driver.executeScript(`document.querySelector("[data-fav-add]").click()`);
      expect(await audit.check(app.driver, "[data-tab-view]", `home-${theme}`)).toEqual([]);
      // The chrome around every tab: title bar (status pill, coin pill) and side navigation.
      expect(await audit.check(app.driver, "[data-titlebar]", `titlebar-${theme}`)).toEqual([]);
      expect(await audit.check(app.driver, "[data-sidenav]", `sidenav-${theme}`)).toEqual([]);

      await app.driver.executeScript(`document.querySelector('[data-sidenav] button[data-tab="games"]').click()`);
      expect(await until(() => app.driver.executeScript<boolean>("return !!document.querySelector('[data-games-tab]')"))).toBe(true);
      expect(await audit.check(app.driver, "[data-tab-view]", `games-${theme}`)).toEqual([]);
    });
  }

  it("every control of the home tab is reached with Tab, shows the focus ring, and works with Enter", async () => {
    // A guest with no favourites: the runs above pinned a game, kept per user on this PC.
    await app.driver.executeScript(
      "localStorage.removeItem('zephi_desktop_session'); localStorage.removeItem('zephi_favorite_games_guest')",
    );
    await openMainView(app.driver, { zephi_theme: "dark", zephi_desktop_preferences: JSON.stringify({ games: [] }) });
    expect(await until(async () => (await text(app.driver, "[data-ready-count]")) === "3 ready", 10_000)).toBe(true);
    await app.driver.executeScript("document.activeElement?.blur(); window.focus();");
    const reached: { key: string; outline: string }[] = [];
    for (let i = 0; i < 60; i++) {
      await app.driver.actions().sendKeys(Key.TAB).perform();
      const now = await app.driver.executeScript<{ key: string; outline: string } | null>(
        `const e = document.activeElement;
         if (!e || !e.closest("[data-tab-view]")) return null;
         const s = getComputedStyle(e);
         const key = [...e.attributes].filter((a) => a.name.startsWith("data-") || a.name === "aria-label")
           .map((a) => a.name + "=" + a.value).join(" ") || e.textContent.trim();
         return { key, outline: s.outlineStyle + " " + s.outlineColor };`,
      );
      if (now && !reached.some((r) => r.key === now.key)) reached.push(now);
    }
    const keys = reached.map((r) => r.key).join("\n");
    for (const want of ["data-sponsor-cta", "data-report-ad", "data-remove-ads", "aria-label=Slide 1", "data-strip-signin",
      "data-suggest=lol", "data-fav-add", "data-rescan", "data-heart=lol", "data-play=warframe"]) {
      expect(keys).toContain(want);
    }
    expect(reached.filter((r) => r.outline !== "solid rgb(89, 139, 44)")).toEqual([]);

    // Enter on the add card opens the picker; Enter on a row's toggle pins that game.
    await app.driver.executeScript(`document.querySelector("[data-fav-add]").focus()`);
    await shot(app, "home-focus.png");
    await app.driver.actions().sendKeys(Key.ENTER).perform();
    expect(await until(() => app.driver.executeScript<boolean>("return !!document.querySelector('[data-fav-picker]')"))).toBe(true);
    await app.driver.executeScript(`document.querySelector('[data-picker-toggle="apex"]').focus()`);
    await app.driver.actions().sendKeys(Key.ENTER).perform();
    expect(await until(() => app.driver.executeScript<boolean>(`return !!document.querySelector('[data-fav-card="apex"]')`))).toBe(true);
  });
});
