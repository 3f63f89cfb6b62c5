// The real program under Xvfb, driven through WebKitWebDriver.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { startApp, type RunningApp } from "../testkit/app";

const repoRoot = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..");
const screenshotDir = process.env.ZEPHION_SCREENSHOT_DIR ?? path.join(repoRoot, "build", "screenshots");

let app: RunningApp | undefined;
afterEach(async () => {
  await app?.quit();
  app = undefined;
});

describe("host window", () => {
  it("loads the embedded page and answers greet from the page", async () => {
    app = await startApp();
    const title = await app.driver.getTitle();
    expect(title).toBe("Zephion - Play & Earn");
    expect(await app.invoke("greet", { name: "Ada" })).toBe("Hello, Ada! You've been greeted from C++!");
    await app.screenshot(path.join(screenshotDir, "host-first-screen.png"));
  });
});
