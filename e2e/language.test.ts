// The interface language in the real program: choosing Arabic in the settings turns the whole
// page right to left at once, mirrors the navigation, keeps amounts left to right, and is still
// chosen after a restart; English turns it back.
import { describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { shot, useFixture } from "./fixture";
import { clientRect, exists, openMainView, press, sleep, text, until, waitForMainView, windowOf, xdo } from "./screens-support";

const fx = useFixture();
const launch = (dataDir?: string) => fx.launch({ dataDir });

const settingsButton = "[data-sidenav] button.zc-settings-btn";

async function chooseLanguage(a: RunningApp, code: "en" | "ar"): Promise<void> {
  await press(a.driver, settingsButton);
  expect(await until(() => exists(a.driver, "[data-settings-dialog]"))).toBe(true);
  await press(a.driver, "#settings-tab-language");
  expect(await until(() => exists(a.driver, `#language-${code}`))).toBe(true);
  await press(a.driver, `#language-${code}`);
}

async function page(a: RunningApp) {
  return a.driver.executeScript<{
    lang: string;
    dir: string;
    tabLabel: string;
    homeName: string;
    betaBadge: string;
    navLeftOfContent: boolean;
    backRightOfForward: boolean;
    coinDirection: string;
  }>(
    `const q = (s) => document.querySelector(s);
     const x = (s) => q(s).getBoundingClientRect().left;
     return {
       lang: document.documentElement.lang,
       dir: document.documentElement.dir,
       tabLabel: q("[data-tab-label]").textContent,
       homeName: q('[data-sidenav] button[data-tab="home"]').getAttribute("aria-label"),
       betaBadge: q("#settings-tab-language .zc-set-badge")?.textContent ?? "",
       navLeftOfContent: x("[data-sidenav]") < x(".zc-content"),
       backRightOfForward: x("[data-nav-arrows] button:first-child") > x("[data-nav-arrows] button:last-child"),
       coinDirection: q("[data-coin-text]") ? getComputedStyle(q("[data-coin-text]")).direction : "",
     };`,
  );
}

async function shotAt(a: RunningApp, width: number, name: string): Promise<void> {
  const win = await windowOf(a.pid);
  xdo("windowsize", win, String(width), "760");
  await until(() => a.driver.executeScript<boolean>(`return window.innerWidth === ${width};`), 5000);
  await sleep(400);
  await shot(a, name);
  // Longer labels must not push a card past the canvas (the canvas scrolls only up and down).
  const overflow = await a.driver.executeScript<number>(
    "const c = document.querySelector('[data-tab-view]'); return c ? c.scrollWidth - c.clientWidth : 0;",
  );
  expect(overflow, `${name}: sideways overflow`).toBeLessThanOrEqual(0);
}

describe("the interface language", () => {
  it("Arabic turns the page right-to-left at once, and stays chosen after a restart", async () => {
    const a = await launch();
    await openMainView(a.driver, { zephi_theme: "dark" });
    expect(await page(a)).toMatchObject({
      lang: "en",
      dir: "ltr",
      tabLabel: "Home",
      homeName: "Home",
      navLeftOfContent: true,
      backRightOfForward: false,
    });

    await chooseLanguage(a, "ar");
    // No reload: the open dialog and the page behind it change as the choice is made.
    expect(await until(async () => (await page(a)).dir === "rtl", 3000)).toBe(true);
    expect(await page(a)).toEqual({
      lang: "ar",
      dir: "rtl",
      tabLabel: "الرئيسية",
      homeName: "الرئيسية",
      betaBadge: "تجريبية",
      navLeftOfContent: false,
      backRightOfForward: true,
      coinDirection: "ltr",
    });
    expect(await text(a.driver, "#settings-title")).toBe("الإعدادات");
    // The chevron that means "back" points the way back in a right-to-left page.
    const back = await clientRect(a.driver, "[data-nav-arrows] button:first-child svg");
    expect(back.width).toBeGreaterThan(0);
    expect(
      await a.driver.executeScript<string>(
        "return getComputedStyle(document.querySelector('[data-nav-arrows] button:first-child svg')).transform;",
      ),
    ).toBe("matrix(-1, 0, 0, 1, 0, 0)");

    await shotAt(a, 1024, "arabic-settings-dark-1024.png");
    await a.driver.executeScript("document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));");
    await until(async () => !(await exists(a.driver, "[data-settings-dialog]")), 3000);
    await shotAt(a, 1024, "arabic-main-dark-1024.png");
    await shotAt(a, 1280, "arabic-main-dark-1280.png");
    await press(a.driver, '[data-sidenav] button[data-tab="quests"]');
    await shotAt(a, 1024, "arabic-quests-dark-1024.png");

    const dataDir = a.dataDir;
    await a.quit();
    const again = await launch(dataDir);
    await waitForMainView(again.driver);
    expect(await page(again)).toMatchObject({ lang: "ar", dir: "rtl", tabLabel: "الرئيسية" });

    await chooseLanguage(again, "en");
    expect(await until(async () => (await page(again)).dir === "ltr", 3000)).toBe(true);
    expect(await page(again)).toMatchObject({ lang: "en", tabLabel: "Home", betaBadge: "Beta", navLeftOfContent: true });
  });
});
