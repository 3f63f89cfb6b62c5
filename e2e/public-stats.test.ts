// Public stats in the real program with the local service: the Privacy & Devices switch puts the
// signed-in player's figures in front of others, and friend search shows another player's.
import PocketBase from "pocketbase";
import { beforeAll, describe, expect, it } from "vitest";
import { AxeAudit } from "./axe-support";
import { shot, useFixture } from "./fixture";
import { exists, openFriendsDialog, openMainView, press, signUp, sleep, text, until } from "./screens-support";

const audit = new AxeAudit("axe-public-stats-contrast.json");
const fx = useFixture({ audits: [audit] });
let admin: PocketBase;

beforeAll(async () => {
  admin = new PocketBase(fx.service.url);
  await admin.collection("_superusers").authWithPassword(fx.service.admin.email, fx.service.admin.password);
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
  const record = await new PocketBase(fx.service.url).collection("users").getOne(userId);
  return typeof record.play_minutes === "number" ? record.play_minutes : null;
}

describe("public stats", () => {
  it("the Privacy switch shows the player's figures to others; search shows another player's", async () => {
    const tag = Date.now().toString(36);
    const me = await signUp(fx.service.url, `me${tag}`);
    const pro = await signUp(fx.service.url, `pro${tag}`);
    // 10 minutes for me; 2 hours (7.2 ZC), three quests and 7.56 ZC for the other player, shown.
    await grant(me.id, "gameplay", 0.6);
    await grant(pro.id, "gameplay", 7.2);
    for (const amount of [0.08, 0.15, 0.13]) await grant(pro.id, "quest", amount);
    const proClient = new PocketBase(fx.service.url);
    await proClient.collection("users").authWithPassword(pro.email, pro.password);
    await proClient.collection("users").update(pro.id, { public_stats: true });

    const a = await fx.launchSignedIn(me);

    await press(a.driver, '[data-sidenav] button[aria-label="Settings"]');
    expect(await until(() => exists(a.driver, "[data-settings-dialog]"))).toBe(true);
    await press(a.driver, "#settings-tab-privacy");
    const toggle = "#setting-public_stats";
    expect(await a.driver.executeScript("return document.querySelector(arguments[0]).checked", toggle)).toBe(false);
    expect(await shownToOthers(me.id)).toBeNull();
    await press(a.driver, toggle);
    expect(await until(async () => (await shownToOthers(me.id)) === 10, 10_000)).toBe(true);
    await sleep(300);
    await shot(a, "public-stats-switch.png");
    await press(a.driver, "#settings-close");
    expect(await until(async () => !(await exists(a.driver, "[data-settings-dialog]")))).toBe(true);

    expect(await openFriendsDialog(a.driver)).toBe(true);
    const field = await a.driver.findElement({ css: "[data-friends-query]" });
    await field.sendKeys(`pro${tag}`, "\uE007");
    const line = `[data-player-id="${pro.id}"] [data-player-stats]`;
    expect(await until(() => exists(a.driver, line), 10_000)).toBe(true);
    expect(await text(a.driver, line)).toBe("2 h played · 3 quests · 7.56 ZC earned");
    await sleep(300);
    await shot(a, "public-stats-friends-search.png");

    // Befriended, the player's figures are read afresh for the friends list.
    await press(a.driver, `[data-player-id="${pro.id}"] button`);
    expect(await until(async () => (await text(a.driver, "[data-friends-tab=list]")) === "My Friends (1)")).toBe(true);
    await press(a.driver, "[data-friends-tab=list]");
    const listed = `[data-friend-id="${pro.id}"] [data-player-stats]`;
    expect(await until(() => exists(a.driver, listed), 10_000)).toBe(true);
    expect(await text(a.driver, listed)).toBe("2 h played · 3 quests · 7.56 ZC earned");
    await sleep(300);
    await shot(a, "public-stats-friends-list.png");

    // The figures' line reads in every theme.
    const problems: string[] = [];
    for (const theme of ["dark", "light", "oled"] as const) {
      await openMainView(a.driver, { zephi_theme: theme });
      const avatar = '[data-sidenav] button[aria-label="Account menu"]';
      expect(await until(() => exists(a.driver, avatar), 10_000)).toBe(true);
      expect(await openFriendsDialog(a.driver)).toBe(true);
      await press(a.driver, "[data-friends-tab=list]");
      expect(await until(() => exists(a.driver, listed), 10_000)).toBe(true);
      problems.push(...(await audit.check(a.driver, "[data-friends-dialog]", `friends-list-stats-${theme}`)));
      if (theme !== "dark") await shot(a, `public-stats-friends-list-${theme}.png`);
    }
    expect(problems).toEqual([]);
  });
});
