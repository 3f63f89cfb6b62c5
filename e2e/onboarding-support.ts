// Forms in the page for the onboarding and sign-in dialog tests: buttons by their text, React
// inputs filled the way typing does, stored settings, and screenshots in every theme.
import path from "node:path";
import { execFileSync } from "node:child_process";
import type { RunningApp } from "../testkit/app";
import { screenshotDir, sleep, until, waitForPreloaderGone, windowOf } from "./screens-support";

/** Clicks the button inside `scope` whose text is `label`; false when there is none. */
export function clickButton(app: RunningApp, label: string, scope = "body"): Promise<boolean> {
  return app.driver.executeScript<boolean>(
    `const b = [...document.querySelectorAll(arguments[0] + " button")].find((e) => e.textContent.trim() === arguments[1]);
     if (!b) return false;
     b.click();
     return true;`,
    scope,
    label,
  );
}

/** Sets an input's value through the native setter and announces it, as typing would. */
export function fillInput(app: RunningApp, selector: string, value: string): Promise<void> {
  return app.driver.executeScript(
    `const el = document.querySelector(arguments[0]);
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(el, arguments[1]);
     el.dispatchEvent(new Event("input", { bubbles: true }));`,
    selector,
    value,
  );
}

export function inputValues(app: RunningApp, scope: string): Promise<Record<string, string>> {
  return app.driver.executeScript<Record<string, string>>(
    `return Object.fromEntries([...document.querySelectorAll(arguments[0] + " input[name]")].map((e) => [e.name, e.value]));`,
    scope,
  );
}

export function storedItem(app: RunningApp, key: string): Promise<string | null> {
  return app.driver.executeScript<string | null>("return localStorage.getItem(arguments[0]);", key);
}

export async function waitForText(app: RunningApp, selector: string, expected: string, timeoutMs = 10_000) {
  return until(
    () =>
      app.driver.executeScript<boolean>(
        `const e = document.querySelector(arguments[0]); return !!e && e.textContent.trim() === arguments[1];`,
        selector,
        expected,
      ),
    timeoutMs,
  );
}

export function currentStep(app: RunningApp): Promise<string | null> {
  return app.driver.executeScript<string | null>(
    `const o = document.querySelector("[data-onboarding]"); return o ? o.getAttribute("data-onboarding-step") : null;`,
  );
}

/**
 * One screenshot per theme at the window's size, then dark again at 1024 px wide; the window
 * gets its size back afterwards.
 */
export async function shootThemes(app: RunningApp, name: string): Promise<void> {
  await waitForPreloaderGone(app.driver);
  for (const theme of ["dark", "light", "oled"]) {
    await app.driver.executeScript(`document.documentElement.setAttribute("data-theme", arguments[0]);`, theme);
    await sleep(350);
    await app.screenshot(path.join(screenshotDir(), `${name}-${theme}.png`));
  }
  await app.driver.executeScript(`document.documentElement.setAttribute("data-theme", "dark");`);
  const win = await windowOf(app.pid);
  execFileSync("xdotool", ["windowsize", "--sync", win, "1024", "720"]);
  await sleep(500);
  await app.screenshot(path.join(screenshotDir(), `${name}-1024.png`));
  execFileSync("xdotool", ["windowsize", "--sync", win, "1280", "820"]);
  await sleep(300);
}
