// Public stats in the real program with the local service: the Privacy & Devices switch puts the
// signed-in player's figures in front of others, and friend search shows another player's.
import path from "node:path";
import PocketBase from "pocketbase";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { startApp, type RunningApp } from "../testkit/app";
import { startService, type RunningService } from "../testkit/service";
import { AxeAudit } from "./axe-support";
import { exists, openMainView, press, screenshotDir, signInFromPage, signUp, sleep, text, until } from "./screens-support";

let service: RunningService;
let admin: PocketBase;
let app: RunningApp | undefined;
const audit = new AxeAudit("axe-public-stats-contrast.json");

beforeAll(async () => {
  service = await startService();
  admin = new PocketBase(service.url);
  await admin.collection("_superusers").authWithPassword(service.admin.email, service.admin.password);
});

afterAll(async () => {
  audit.writeReport();
  await service?.stop();
});

afterEach(async () => {
  await app?.quit();
  app = undefined;
});

function grant(userId: string, grantType: string, amount: number) {
  return admin.collection("wallet_transactions").create({
    user_id: userId,
    type: "desktop_reward",
    amount,
    details: { grantType, reason: `${grantType} reward`, platform: "desktop" },
  });
}

/** The player's figures as a guest reads them, or null while they are hidden. */
async function shownToOthers(userId: string): Promise<number | null> {
  const record = await new PocketBase(service.url).collection("users").getOne(userId);
  return typeof record.play_minutes === "number" ? record.play_minutes : null;
}

describe("public stats", () => {
  it("the Privacy switch shows the player's figures to others; search shows another player's", async () => {
    const tag = Date.now().toString(36);
    const me = await signUp(service.url, `me${tag}`);
    const pro = await signUp(service.url, `pro${tag}`);
    // 10 minutes for me; 2 hours (7.2 ZC), three quests and 7.56 ZC for the other player, shown.
    await grant(me.id, "gameplay", 0.6);
    await grant(pro.id, "gameplay", 7.2);
    for (const amount of [0.08, 0.15, 0.13]) await grant(pro.id, "quest", amount);
    const proClient = new PocketBase(service.url);
    await proClient.collection("users").authWithPassword(pro.email, pro.password);
    await proClient.collection("users").update(pro.id, { public_stats: true });

    const a = (app = await startApp({ args: ["--api-url", service.url, "--site-url", service.url] }));
    await signInFromPage(a.driver, me.email, me.password);
    await openMainView(a.driver);
    expect(await until(() => exists(a.driver, '[data-sidenav] button[aria-label="Account menu"]'), 10_000)).toBe(true);

    await press(a.driver, '[data-sidenav] button[aria-label="Settings"]');
    expect(await until(() => exists(a.driver, "[data-settings-dialog]"))).toBe(true);
    await press(a.driver, "#settings-tab-privacy");
    const toggle = "#setting-public_stats";
    expect(await a.driver.executeScript("return document.querySelector(arguments[0]).checked", toggle)).toBe(false);
    expect(await shownToOthers(me.id)).toBeNull();
    await press(a.driver, toggle);
    expect(await until(async () => (await shownToOthers(me.id)) === 10, 10_000)).toBe(true);
    await sleep(300);
    await a.screenshot(path.join(screenshotDir(), "public-stats-switch.png"));
    await press(a.driver, "#settings-close");
    expect(await until(async () => !(await exists(a.driver, "[data-settings-dialog]")))).toBe(true);

    await press(a.driver, '[data-sidenav] button[aria-label="Account menu"]');
    await a.driver.executeScript(
      `[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Add a friend").click();`,
    );
    expect(await until(() => exists(a.driver, "[data-friends-dialog]"))).toBe(true);
    const field = await a.driver.findElement({ css: "[data-friends-query]" });
    await field.sendKeys(`pro${tag}`, "\uE007");
    const line = `[data-player-id="${pro.id}"] [data-player-stats]`;
    expect(await until(() => exists(a.driver, line), 10_000)).toBe(true);
    expect(await text(a.driver, line)).toBe("2 h played · 3 quests · 7.56 ZC earned");
    await sleep(300);
    await a.screenshot(path.join(screenshotDir(), "public-stats-friends-search.png"));

    // Befriended, the player's figures are read afresh for the friends list.
    await press(a.driver, `[data-player-id="${pro.id}"] button`);
    expect(await until(async () => (await text(a.driver, "[data-friends-tab=list]")) === "My Friends (1)")).toBe(true);
    await press(a.driver, "[data-friends-tab=list]");
    const listed = `[data-friend-id="${pro.id}"] [data-player-stats]`;
    expect(await until(() => exists(a.driver, listed), 10_000)).toBe(true);
    expect(await text(a.driver, listed)).toBe("2 h played · 3 quests · 7.56 ZC earned");
    await sleep(300);
    await a.screenshot(path.join(screenshotDir(), "public-stats-friends-list.png"));

    // The figures' line reads in every theme.
    const problems: string[] = [];
    for (const theme of ["dark", "light", "oled"] as const) {
      await openMainView(a.driver, { zephi_theme: theme });
      const avatar = '[data-sidenav] button[aria-label="Account menu"]';
      expect(await until(() => exists(a.driver, avatar), 10_000)).toBe(true);
      await press(a.driver, avatar);
      await a.driver.executeScript(
        `[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Add a friend").click();`,
      );
      expect(await until(() => exists(a.driver, "[data-friends-dialog]"))).toBe(true);
      await press(a.driver, "[data-friends-tab=list]");
      expect(await until(() => exists(a.driver, listed), 10_000)).toBe(true);
      problems.push(...(await audit.check(a.driver, "[data-friends-dialog]", `friends-list-stats-${theme}`)));
      if (theme !== "dark") await a.screenshot(path.join(screenshotDir(), `public-stats-friends-list-${theme}.png`));
    }
    expect(problems).toEqual([]);
  });
});
