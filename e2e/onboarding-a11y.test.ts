// axe-core inside the real program on the onboarding's steps, the signing-in overlay and the
// main view's sign-in dialog, in each theme: no violation of names, roles, keyboard access or
// colour contrast (the contrast findings are also written to
// build/screenshots/axe-contrast-onboarding.json). The overlay and the dialog close with Escape.
import { Key } from "selenium-webdriver";
import { beforeAll, describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { AxeAudit } from "./axe-support";
import { shot, useFixture } from "./fixture";
import { contrast, pixel, type Rgb } from "./pixels-support";
import { recordingOpener, threeGameDrive } from "./games-support";
import { clickButton, currentStep, waitForText } from "./onboarding-support";
import {
  animationsSettled,
  clientRect,
  exists,
  gone as goneFrom,
  sleep,
  until,
  waitForMainView,
  waitForPreloaderGone,
} from "./screens-support";

const audit = new AxeAudit("axe-contrast-onboarding.json");
const drive = threeGameDrive();
const opener = recordingOpener();
const fx = useFixture({ args: drive.args, env: { ...drive.env, ...opener.env }, audits: [audit] });
let app: RunningApp;
const ob = "[data-onboarding]";

beforeAll(async () => {
  app = await fx.launch();
});

/**
 * The links at the foot of the account step sit on the liquid, where axe cannot tell the
 * background: their text colour against the pixels drawn behind them, at the padding's edges.
 */
async function waveLinkContrast(file: string): Promise<string[]> {
  const low: string[] = [];
  for (const selector of [".zc-ob-switch", ".zc-ob-nav .zc-ob-plain", ".zc-ob-nav .zc-ob-link"]) {
    const r = await clientRect(app.driver, selector);
    const fg = (await app.driver.executeScript<string>(`return getComputedStyle(document.querySelector(arguments[0])).color`, selector))
      .match(/\d+/g)!
      .slice(0, 3)
      .map(Number) as Rgb;
    for (const [x, y] of [
      [r.x + 2, r.y + r.height / 2],
      [r.x + r.width - 3, r.y + r.height / 2],
    ] as const) {
      const ratio = contrast(fg, pixel(file, x, y));
      if (ratio < 4.5) low.push(`${selector}: ${ratio.toFixed(2)}:1`);
    }
  }
  return low;
}

const escape = () => app.driver.actions().sendKeys(Key.ESCAPE).perform();
const gone = (selector: string) => goneFrom(app.driver, selector);

describe("accessibility of the onboarding and the sign-in dialog", () => {
  for (const theme of ["dark", "light", "oled"] as const) {
    it(`every step, the signing-in overlay and the sign-in dialog in ${theme}`, async () => {
      // A first run again, in this theme.
      await app.driver.executeScript(
        `localStorage.clear(); localStorage.setItem("zephi_theme", arguments[0]); location.reload();`,
        theme,
      );
      await sleep(300);
      expect(await until(() => exists(app.driver, ob), 15_000)).toBe(true);
      await waitForPreloaderGone(app.driver);
      expect(await app.driver.executeScript(`return document.documentElement.dataset.theme`)).toBe(theme);
      const problems: string[] = [];
      // The title is revealed by a sweep; it is measured once it is drawn.
      await sleep(1500);
      problems.push(...(await audit.check(app.driver, ob, `welcome-${theme}`)));

      expect(await clickButton(app, "Get started", ob)).toBe(true);
      expect(await waitForText(app, "[data-scan-status]", "3 installed games found")).toBe(true);
      await sleep(300);
      expect(await animationsSettled(app.driver)).toBe(true);
      problems.push(...(await audit.check(app.driver, ob, `games-${theme}`)));

      await app.driver.executeScript(`document.querySelector(".zc-ob-continue").click();`);
      expect(await until(async () => (await currentStep(app)) === "3")).toBe(true);
      // The liquid has risen behind the links at the foot of the step.
      await sleep(300);
      expect(await animationsSettled(app.driver)).toBe(true);
      problems.push(...(await audit.check(app.driver, ob, `account-${theme}`)));
      const accountShot = await shot(app, `onboarding-account-${theme}.png`);
      problems.push(...(await waveLinkContrast(accountShot)));

      const browserButton = ".zc-ob-browser-btn";
      await app.driver.executeScript(`document.querySelector(arguments[0]).focus()`, browserButton);
      await app.driver.actions().sendKeys(Key.ENTER).perform();
      expect(await until(() => exists(app.driver, "[data-signing-in]"))).toBe(true);
      await sleep(400);
      problems.push(...(await audit.check(app.driver, "[data-signing-in]", `signing-in-${theme}`)));
      await escape();
      expect(await gone("[data-signing-in]")).toBe(true);
      expect(
        await app.driver.executeScript<boolean>(`return document.activeElement === document.querySelector(arguments[0])`, browserButton),
      ).toBe(true);

      expect(await clickButton(app, "Preview mode", ob)).toBe(true);
      await waitForMainView(app.driver);
      await app.driver.executeScript(`document.querySelector('[data-sidenav] button[aria-label="Sign In"]').click()`);
      expect(await until(() => exists(app.driver, "[data-signin-dialog]"))).toBe(true);
      problems.push(...(await audit.check(app.driver, ".zc-modal-card", `signin-${theme}`)));
      await app.driver.executeScript(
        `[...document.querySelectorAll("[data-signin-dialog] button")].find((b) => b.textContent.trim() === "Create Account").click();`,
      );
      problems.push(...(await audit.check(app.driver, ".zc-modal-card", `signin-register-${theme}`)));
      await shot(app, `signin-dialog-${theme}.png`);
      await escape();
      expect(await gone("[data-signin-dialog]")).toBe(true);
      expect(problems).toEqual([]);
    });
  }
});
