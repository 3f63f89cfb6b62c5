// The guest sign-in dialog of the main view in the real program, against the local service:
// errors, the mode switch, state kept between openings, closing, and one request per submit.
import { Key } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { shot, useFixture } from "./fixture";
import { clickButton, fillInput, inputValues, shootThemes, waitForText } from "./onboarding-support";
import { clickAt, exists, openMainView, screenPoint, sleep, text, until, windowOf } from "./screens-support";

const DEMO = { email: "demo@zephion.test", username: "demo", password: "zephion-demo-2026" };
const dialog = "[data-signin-dialog]";
const signInButton = '[data-sidenav] button[aria-label="Sign In"]';

const fx = useFixture({ service: { seedDemo: true } });

async function mainView(): Promise<RunningApp> {
  const app = await fx.launch();
  await openMainView(app.driver);
  return app;
}

async function openDialog(a: RunningApp): Promise<void> {
  await a.driver.executeScript(`document.querySelector(arguments[0]).click();`, signInButton);
  expect(await until(() => exists(a.driver, dialog))).toBe(true);
}

const title = (a: RunningApp) => text(a.driver, `${dialog} h2`);

describe("sign-in dialog", () => {
  it("reports errors, keeps values across a mode switch and its whole state across a reopening", async () => {
    const a = await mainView();
    await openDialog(a);
    expect(await title(a)).toBe("Welcome Back");
    expect(await a.driver.executeScript(`return document.activeElement === document.body;`)).toBe(true);
    await shootThemes(a, "signin-dialog");
    // Tab goes round the dialog's controls and never behind it.
    for (let i = 0; i < 9; i++) await a.driver.actions().sendKeys(Key.TAB).perform();
    expect(
      await a.driver.executeScript(`return document.querySelector(arguments[0]).contains(document.activeElement);`, dialog),
    ).toBe(true);

    await fillInput(a, `${dialog} input[name=identity]`, DEMO.email);
    await fillInput(a, `${dialog} input[name=password]`, "wrong-password-1");
    await a.driver.executeScript(`document.querySelector(".zc-signin-submit").click();`);
    expect(await waitForText(a, `${dialog} [data-error]`, "Invalid email/username or password.")).toBe(true);
    await shot(a, "signin-dialog-error.png");

    // The other mode: no error, the typed values stay.
    expect(await clickButton(a, "Create Account", `${dialog} .zc-signin-modes`)).toBe(true);
    expect(await title(a)).toBe("Join Zephion");
    expect(await exists(a.driver, `${dialog} [data-error]`)).toBe(false);
    expect(await inputValues(a, dialog)).toEqual({ username: "", identity: DEMO.email, password: "wrong-password-1" });

    await fillInput(a, `${dialog} input[name=username]`, "ab");
    await fillInput(a, `${dialog} input[name=identity]`, "new-player@example.com");
    await a.driver.executeScript(`document.querySelector(".zc-signin-submit").click();`);
    expect(await waitForText(a, `${dialog} [data-error]`, "Username must be at least 3 characters.")).toBe(true);

    // A press on the card stays; Escape hides it.
    await a.driver.executeScript(`document.querySelector(".zc-signin-head").click();`);
    await sleep(200);
    expect(await exists(a.driver, dialog)).toBe(true);
    await a.driver.executeScript(`document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));`);
    expect(await until(async () => !(await exists(a.driver, dialog)))).toBe(true);

    await openDialog(a);
    expect(await title(a)).toBe("Join Zephion");
    expect(await text(a.driver, `${dialog} [data-error]`)).toBe("Username must be at least 3 characters.");
    expect(await inputValues(a, dialog)).toEqual({
      username: "ab",
      identity: "new-player@example.com",
      password: "wrong-password-1",
    });

    // The close button hides it, and so does a press on the backdrop.
    await a.driver.executeScript(`document.querySelector('${dialog} button[aria-label="Close"]').click();`);
    expect(await until(async () => !(await exists(a.driver, dialog)))).toBe(true);
    await openDialog(a);
    await a.driver.executeScript(`document.querySelector(".zc-modal-backdrop").click();`);
    expect(await until(async () => !(await exists(a.driver, dialog)))).toBe(true);
  });

  it("a double click sends one request and the signed-in main view follows", async () => {
    const a = await mainView();
    // Count the page's sign-in requests and hold each for a second, longer than a double click.
    await a.driver.executeScript(`
      window.__signInRequests = 0;
      const original = window.fetch.bind(window);
      window.fetch = async (input, init) => {
        const url = typeof input === "string" ? input : input.url;
        if (url.includes("/auth-with-password")) {
          window.__signInRequests++;
          await new Promise((r) => setTimeout(r, 1000));
        }
        return original(input, init);
      };`);
    await openDialog(a);
    await fillInput(a, `${dialog} input[name=identity]`, DEMO.username);
    await fillInput(a, `${dialog} input[name=password]`, DEMO.password);
    const win = await windowOf(a.pid);
    const [x, y] = await screenPoint(a.driver, win, ".zc-signin-submit");
    await clickAt(x, y, { repeat: 2 });
    expect(await until(() => exists(a.driver, '[data-sidenav] button[aria-label="Account menu"]'), 10_000)).toBe(true);
    expect(await exists(a.driver, dialog)).toBe(false);
    expect(await a.driver.executeScript(`return window.__signInRequests;`)).toBe(1);
  });
});
