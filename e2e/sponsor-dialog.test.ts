// The sponsor clip dialog in the real program with the local service: the 15 s countdown that
// cannot be cut short, the first clip's two credits on the server, one claim per press, and the
// daily cap of five.
import { describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { shot, useFixture } from "./fixture";
import {
  clickAt,
  exists,
  press,
  questState,
  screenPoint,
  serverWallet,
  signUp,
  sleep,
  text,
  until,
  waitForFocus,
  windowOf,
  xdo,
  type TestAccount,
} from "./screens-support";

const fx = useFixture();
const dialog = "[data-sponsor-dialog]";
const status = "[data-sponsor-status]";
const signedIn = (account: TestAccount, storage: Record<string, string> = {}) => fx.launchSignedIn(account, storage);

/** Opens the dialog from the right panel's sponsor card. */
async function openClip(a: RunningApp): Promise<void> {
  await press(a.driver, "[data-sponsor-play]");
  expect(await until(() => exists(a.driver, dialog))).toBe(true);
}

async function waitReady(a: RunningApp): Promise<void> {
  expect(await until(async () => (await attrState(a)) === "ready", 20_000, 250)).toBe(true);
}

const attrState = (a: RunningApp) =>
  a.driver.executeScript("return document.querySelector(arguments[0])?.dataset.state ?? null", dialog);

async function serverView(account: TestAccount) {
  const { user, rows: txs } = await serverWallet(fx.service.url, account);
  const all = txs.map((t) => [Number(t.amount), (t.details as { grantType?: string })?.grantType] as const);
  return {
    // What every credit together came to, and what they say the balance is.
    balance: Math.round(Number(user.balance) * 100) / 100,
    creditedTotal: Math.round(all.reduce((sum, [amount]) => sum + amount, 0) * 100) / 100,
    // Clip and quest credits only: a game another test runs on this machine may earn play time.
    credits: all.filter(([, type]) => type !== "gameplay").map(([amount, type]) => [amount, type]),
  };
}

describe("sponsor clip dialog", () => {
  it("cannot be closed while counting, then credits 0.08 and 0.07 on the day's first clip, once", async () => {
    const account = await signUp(fx.service.url, "viewer");
    const a = await signedIn(account);
    const win = await windowOf(a.pid);
    await waitForFocus(a, 8000);
    const opened = Date.now();
    await openClip(a);
    expect(await text(a.driver, status)).toBe("Watch stream: 15s remaining");
    expect(await text(a.driver, "[data-sponsor-count]")).toBe("Ad 1 of 5 today");
    await shot(a, "sponsor-counting.png");

    // A real Escape and a real press on the backdrop change nothing.
    xdo("key", "Escape");
    const panel = await screenPoint(a.driver, win, dialog, 0, 0.5);
    await clickAt(panel[0] - 30, panel[1]);
    expect(await exists(a.driver, dialog)).toBe(true);
    expect(await exists(a.driver, "[data-sponsor-close]")).toBe(false);
    expect(await exists(a.driver, "[data-sponsor-action]")).toBe(false);

    await waitReady(a);
    expect(Date.now() - opened).toBeGreaterThanOrEqual(14_000);
    expect(await text(a.driver, status)).toBe("Reward Ready");
    expect(await text(a.driver, "[data-sponsor-action]")).toBe("Claim +0.08 ZC ($0.01)");
    expect(await exists(a.driver, "[data-sponsor-close]")).toBe(true);
    await sleep(1200); // the track's last second of travel
    await shot(a, "sponsor-ready.png");

    // Two presses in one go.
    await a.driver.executeScript(
      "const b = document.querySelector('[data-sponsor-action]'); b.click(); b.click();",
    );
    expect(await until(async () => !(await exists(a.driver, dialog)), 10_000)).toBe(true);
    expect(await until(async () => (await serverView(account)).credits.length === 2, 10_000)).toBe(true);
    await sleep(500);
    const view = await serverView(account);
    expect(view.credits.sort()).toEqual([
      [0.07, "quest"],
      [0.08, "ad"],
    ]);
    expect(view.balance).toBe(view.creditedTotal);
    expect(view.balance).toBeGreaterThanOrEqual(0.15);
  });

  it("the fifth clip of the day is the last; then it only closes, crediting nothing", async () => {
    const account = await signUp(fx.service.url, "capper");
    const a = await signedIn(account, { zephi_daily_quests_state: questState({ watchAd: true, adsWatchedToday: 4 }) });
    await openClip(a);
    expect(await text(a.driver, "[data-sponsor-count]")).toBe("Ad 5 of 5 today");
    await waitReady(a);
    await press(a.driver, "[data-sponsor-action]");
    expect(await until(async () => !(await exists(a.driver, dialog)), 10_000)).toBe(true);
    expect(await until(async () => (await serverView(account)).credits.length === 1, 10_000)).toBe(true);

    await openClip(a);
    expect(await text(a.driver, "[data-sponsor-count]")).toBe("Daily ad limit reached (5/5). Resets at midnight.");
    await waitReady(a);
    expect(await text(a.driver, status)).toBe("Limit Reached");
    expect(await text(a.driver, "[data-sponsor-action]")).toBe("Close (Daily Cap Reached)");
    await press(a.driver, "[data-sponsor-action]");
    expect(await until(async () => !(await exists(a.driver, dialog)))).toBe(true);
    await sleep(1500);
    const view = await serverView(account);
    expect(view.credits).toEqual([[0.08, "ad"]]);
    expect(view.balance).toBe(view.creditedTotal);
  });
});
