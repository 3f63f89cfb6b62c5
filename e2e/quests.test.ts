// The quests page, the rewards page and the right panel in the real program, with the local
// service and a stand-in for League's local interface: a detected win and its claim, the
// streak claim, the quests card's button, the history card, and screenshots in each theme.
import PocketBase from "pocketbase";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { startLeagueStandIn, type LeagueStandIn } from "../testkit/league";
import { shot, useFixture } from "./fixture";
import { fakeGameProcess, recordingOpener } from "./games-support";
import {
  exists,
  newUser as signUpWith,
  openMainView,
  press,
  questState,
  sleep,
  tabButton,
  text,
  todayEarnedStorage,
  until,
  waitForFocus,
  windowOf,
  xdo,
  type TestAccount,
} from "./screens-support";

const fx = useFixture();
let league: LeagueStandIn;
let leagueProcess: { stop(): Promise<void> } | undefined;

beforeAll(async () => {
  league = await startLeagueStandIn();
});

afterAll(async () => {
  await league?.close();
});

afterEach(async () => {
  league.setMatch(null);
  await leagueProcess?.stop();
  leagueProcess = undefined;
});

const newUser = () => signUpWith(fx.service, 0, "quests");

async function serverBalance(user: TestAccount): Promise<number> {
  const pb = new PocketBase(fx.service.url);
  await pb.collection("users").authWithPassword(user.email, user.password);
  return Number((await pb.collection("users").getOne(user.id)).balance ?? 0);
}

/** Waits for the server's balance to reach `want`, then checks that it stays there. */
async function settledBalance(user: TestAccount, want: number): Promise<number> {
  let last = NaN;
  await until(async () => Math.abs((last = await serverBalance(user)) - want) < 1e-9, 10_000, 250);
  await sleep(1500);
  return serverBalance(user);
}

const pill = "[data-coin-pill] [data-coin-text]";

/** Signed in on the main view, today's quests fresh unless `storage` says otherwise. */
const launchSignedIn = (user: TestAccount, storage: Record<string, string> = {}, env: Record<string, string> = {}) =>
  fx.launchSignedIn(user, { zephi_daily_quests_state: questState(), ...storage }, { args: ["--league-ca", league.caFile], env });

/** Two presses before the page can redraw in between: what a fast double click can do. */
const pressTwice = (a: RunningApp, selector: string) =>
  a.driver.executeScript("const b = document.querySelector(arguments[0]); b.click(); b.click();", selector);

const sponsorDialogOpen = (a: RunningApp) =>
  a.driver.executeScript<boolean>(`return document.body.textContent.includes("Zephion Sponsor Stream")`);

async function waitText(a: RunningApp, selector: string, want: string, timeoutMs = 10_000): Promise<string | null> {
  let last: string | null = null;
  await until(async () => (last = await text(a.driver, selector)) === want, timeoutMs);
  return last;
}

// League running is a play session too: with the day's gameplay already at its cap it
// credits nothing that the balances below would see.
const gameplayCapped = () => todayEarnedStorage(0.6);

describe("win quest", () => {
  it("a League win becomes claimable; the claim credits 0.10 once and the badge drops by one", async () => {
    const user = await newUser();
    const a = await launchSignedIn(user, gameplayCapped());
    await press(a.driver, tabButton("quests"));
    const status = '[data-quest="winMatch"] [data-quest-status]';
    const claim = '[data-quest="winMatch"] [data-quest-action="claim"]';
    expect(await waitText(a, status, "0/1 win")).toBe("0/1 win");
    expect(await exists(a.driver, claim)).toBe(false);
    expect(await text(a.driver, "[data-quests-badge]")).toBe("4");

    // League's interface is asked only while League's process runs.
    leagueProcess = fakeGameProcess("League of Legends.exe");
    // A match still running is no win.
    const seen = league.requests.length;
    league.setMatch({ gameTime: 900 });
    await until(() => league.requests.slice(seen).includes("/liveclientdata/eventdata"), 10_000);
    await sleep(500);
    expect(await text(a.driver, status)).toBe("0/1 win");

    league.setMatch({ gameTime: 1500, result: "Win" });
    expect(await waitText(a, status, "Victory detected - ready to claim", 15_000)).toBe(
      "Victory detected - ready to claim",
    );
    expect(await text(a.driver, claim)).toBe("Claim +0.10 ZC");
    expect(await text(a.driver, "[data-quests-completed]")).toBe("0/4 Completed Today");

    await pressTwice(a, claim);
    expect(await waitText(a, status, "Completed")).toBe("Completed");
    expect(await exists(a.driver, claim)).toBe(false);
    expect(await waitText(a, "[data-quests-badge]", "3")).toBe("3");
    expect(await text(a.driver, "[data-quests-completed]")).toBe("1/4 Completed Today");
    expect(await waitText(a, pill, "0.10 ZC ($0.01)")).toBe("0.10 ZC ($0.01)");
    expect(await settledBalance(user, 0.1)).toBeCloseTo(0.1, 9);
    // The right panel's copy follows too.
    expect(await a.driver.executeScript("return document.querySelector('[data-task=winMatch]').className")).toContain(
      "zc-task-done",
    );
  });

  it("a lost match makes nothing claimable", async () => {
    const user = await newUser();
    const a = await launchSignedIn(user, gameplayCapped());
    await press(a.driver, tabButton("quests"));
    const seen = league.requests.length;
    leagueProcess = fakeGameProcess("League of Legends.exe");
    league.setMatch({ result: "Lose" });
    // Two probes of the ended match, so the watcher has had its chance twice.
    const probes = () => league.requests.slice(seen).filter((p) => p === "/liveclientdata/eventdata").length;
    expect(await until(() => probes() >= 2, 15_000)).toBe(true);
    await sleep(500);
    expect(await text(a.driver, '[data-quest="winMatch"] [data-quest-status]')).toBe("0/1 win");
  });
});

describe("streak card", () => {
  it("a claim (pressed twice) credits day 1 once and then reads claimed", async () => {
    const user = await newUser();
    const a = await launchSignedIn(user);
    const button = "[data-streak-claim]";
    expect(await waitText(a, button, "Claim Day 1 Streak (+0.05 ZC)")).toBe("Claim Day 1 Streak (+0.05 ZC)");
    expect(await text(a.driver, pill)).toBe("0.00 ZC ($0.00)");

    await pressTwice(a, button);
    expect(await waitText(a, "[data-streak-claimed]", "Claimed today · Resets at midnight")).toBe(
      "Claimed today · Resets at midnight",
    );
    expect(await exists(a.driver, button)).toBe(false);
    expect(await waitText(a, pill, "0.05 ZC ($0.01)")).toBe("0.05 ZC ($0.01)");
    const days = await a.driver.executeScript<string[]>(
      "return [...document.querySelectorAll('[data-day-state]')].map((d) => d.dataset.dayState)",
    );
    expect(days).toEqual(["completed", "completed", "upcoming", "upcoming", "upcoming", "upcoming", "upcoming"]);
    expect(await text(a.driver, "[data-streak-count]")).toBe("2");
    expect(await settledBalance(user, 0.05)).toBeCloseTo(0.05, 9);
  });
});

describe("quests card", () => {
  const main = "[data-quests-card] [data-quests-main]";

  it("with three quests done its button still opens the sponsor clip; so do the sponsor card and Watch Clip", async () => {
    const user = await newUser();
    const a = await launchSignedIn(user, {
      zephi_daily_quests_state: questState({ play15: true, play45: true, watchAd: true }),
    });
    expect(await waitText(a, main, "Watch Sponsor Clip (+0.07 ZC)")).toBe("Watch Sponsor Clip (+0.07 ZC)");
    expect(await text(a.driver, "[data-bonus-line]")).toBe("+0.10 ZC ($0.01) · 3/4 Done");
    expect(await sponsorDialogOpen(a)).toBe(false);
    await press(a.driver, main);
    expect(await until(() => sponsorDialogOpen(a), 5000)).toBe(true);

    // The dialog cannot be closed while it counts down: start again for each way in.
    await openMainView(a.driver, { zephi_daily_quests_state: questState() });
    await press(a.driver, "[data-right-panel] [data-sponsor-learn]");
    expect(await until(() => sponsorDialogOpen(a), 5000)).toBe(true);

    await openMainView(a.driver, { zephi_daily_quests_state: questState() });
    await press(a.driver, tabButton("quests"));
    await press(a.driver, '[data-quest="watchAd"] [data-quest-action="watch"]');
    expect(await until(() => sponsorDialogOpen(a), 5000)).toBe(true);
  });

  it("with all four done it claims the bonus pack once, then reads All Quests Completed Today", async () => {
    const user = await newUser();
    const a = await launchSignedIn(user, {
      zephi_daily_quests_state: questState({ play15: true, play45: true, watchAd: true, winMatch: true }),
    });
    expect(await waitText(a, main, "Claim Bonus Pack (+0.10 ZC)")).toBe("Claim Bonus Pack (+0.10 ZC)");
    await pressTwice(a, main);
    expect(await waitText(a, main, "All Quests Completed Today")).toBe("All Quests Completed Today");
    expect(await a.driver.executeScript("return document.querySelector(arguments[0]).disabled", main)).toBe(true);
    expect(await waitText(a, pill, "0.10 ZC ($0.01)")).toBe("0.10 ZC ($0.01)");
    expect(await settledBalance(user, 0.1)).toBeCloseTo(0.1, 9);
  });

  it("View all quests opens the quests tab", async () => {
    const user = await newUser();
    const a = await launchSignedIn(user);
    await a.driver.executeScript(
      "[...document.querySelectorAll('[data-quests-card] button')].find((b) => b.textContent.includes('View all quests')).click()",
    );
    expect(await until(() => exists(a.driver, '[data-tab-view="quests"]'), 5000)).toBe(true);
  });
});

describe("rewards page", () => {
  it("a fresh user sees Loading activity... then No rewards earned yet, and a grant fills the list", async () => {
    const user = await newUser();
    const a = await launchSignedIn(user);
    // Record every state the history card passes through from its first drawing on.
    await a.driver.executeScript(`
      window.__historyStates = [];
      const seen = () => {
        const s = document.querySelector("[data-history-state]")?.dataset.historyState;
        if (s && window.__historyStates.at(-1) !== s) window.__historyStates.push(s);
      };
      new MutationObserver(seen).observe(document.body, { subtree: true, childList: true, attributes: true });`);
    await press(a.driver, tabButton("rewards"));
    expect(await until(() => exists(a.driver, '[data-history-state="empty"]'), 10_000)).toBe(true);
    expect(await a.driver.executeScript("return window.__historyStates")).toEqual(["loading", "empty"]);
    expect(await text(a.driver, '[data-history-state="empty"]')).toContain("No rewards earned yet");
    expect(await text(a.driver, '[data-total="balance"] [data-amount]')).toBe("0.00 ZC");

    await press(a.driver, "[data-streak-claim]");
    expect(await until(() => exists(a.driver, "[data-history-entry]"), 10_000)).toBe(true);
    expect(await text(a.driver, "[data-history-entry] .zc-entry-amount")).toBe("+0.05 ZC");
    expect(await waitText(a, '[data-total="balance"] [data-amount]', "0.05 ZC")).toBe("0.05 ZC");
    expect(await text(a.driver, '[data-total="lifetime"] [data-amount]')).toBe("0.05 ZC");
    // The later loads never show the loading line again.
    expect(await a.driver.executeScript("return window.__historyStates")).toEqual(["loading", "empty", "list"]);
  });
});

describe("web links and the keyboard", () => {
  it("the store, plan and ad links open their site pages; Report Ad only changes its text", async () => {
    const { env, opened } = recordingOpener();

    const user = await newUser();
    const a = await launchSignedIn(user, {}, env);
    await press(a.driver, "[data-right-panel] [data-report-ad]");
    expect(await text(a.driver, "[data-right-panel] [data-report-ad]")).toBe("Reported");
    // The links are not part of the card: no sponsor clip.
    expect(await sponsorDialogOpen(a)).toBe(false);
    await press(a.driver, "[data-right-panel] [data-remove-ads]");
    await press(a.driver, "[data-store-shortcut]");
    await press(a.driver, tabButton("quests"));
    await a.driver.executeScript(
      "[...document.querySelectorAll('.zc-vip button')].find((b) => b.textContent === 'View VIP Plans on Web').click()",
    );
    await press(a.driver, tabButton("rewards"));
    await a.driver.executeScript(
      "[...document.querySelectorAll('button')].find((b) => b.textContent === 'Browse Web Store').click()",
    );
    await until(() => opened().length >= 4, 5000);
    await sleep(300);
    expect(opened()).toEqual([
      `${fx.service.url}/tournaments/plans`,
      `${fx.service.url}/services/giftcards`,
      `${fx.service.url}/tournaments/plans`,
      `${fx.service.url}/services/giftcards`,
    ]);
  });

  it("the streak claim works from the keyboard, with a visible focus ring", async () => {
    const user = await newUser();
    const a = await launchSignedIn(user);
    await windowOf(a.pid);
    await waitForFocus(a, 2500);
    await a.driver.executeScript("document.querySelector('[data-streak-claim]').focus()");
    // Focus moved by script shows no ring until a key is used: one Shift press makes it visible.
    xdo("key", "shift");
    await sleep(200);
    const ring = await a.driver.executeScript<string>(
      "return getComputedStyle(document.activeElement).outlineStyle",
    );
    expect(ring).toBe("solid");
    await shot(a, "panel-focus.png");
    xdo("key", "Return");
    expect(await waitText(a, "[data-streak-claimed]", "Claimed today · Resets at midnight")).toBe(
      "Claimed today · Resets at midnight",
    );
  });
});

describe("screenshots", () => {
  it("both pages and the right panel in each theme, and the quests page at 1024 px", async () => {
    const user = await newUser();
    const a = await launchSignedIn(user);
    for (const theme of ["dark", "light", "oled"] as const) {
      await openMainView(a.driver, {
        zephi_theme: theme,
        zephi_daily_quests_state: questState({ play15: true, winMatchReady: true }),
        // A user without server grants sees the local list: give the history card rows to draw.
        zephi_local_transactions: JSON.stringify([
          { id: "tx_3", title: "Daily Quest: Warmup (Play 15 mins)", date: "Just now", type: "earn", zcAmount: 0.08 },
          { id: "tx_2", title: "Daily Streak Bonus (Day 1)", date: "Just now", type: "earn", zcAmount: 0.05 },
          { id: "tx_1", title: "Partner Sponsor Video Clip", date: "Just now", type: "earn", zcAmount: 0.08 },
        ]),
      });
      await press(a.driver, tabButton("quests"));
      await until(() => exists(a.driver, '[data-quest-action="claim"]'), 5000);
      await sleep(400);
      await shot(a, `quests-${theme}.png`);
      await press(a.driver, tabButton("rewards"));
      expect(await until(() => exists(a.driver, "[data-history-state=list]"), 10_000)).toBe(true);
      await a.driver.executeScript("document.querySelector('.zc-scroll').scrollTop = 10000");
      await sleep(400);
      await shot(a, `rewards-${theme}.png`);
      await a.driver.executeScript("document.querySelector('.zc-scroll').scrollTop = 0");
    }

    const win = await windowOf(a.pid);
    xdo("windowsize", win, "1024", "680");
    await until(async () => (await a.driver.executeScript<number>("return window.innerWidth")) === 1024, 5000);
    await press(a.driver, tabButton("quests"));
    await sleep(400);
    const stacked = await a.driver.executeScript<{ groupBottom: number; vipTop: number; vipLeft: number; groupLeft: number }>(
      `const g = document.querySelector(".zc-group").getBoundingClientRect();
       const v = document.querySelector(".zc-vip").getBoundingClientRect();
       return { groupBottom: g.bottom, vipTop: v.top, vipLeft: v.left, groupLeft: g.left };`,
    );
    expect(stacked.vipTop).toBeGreaterThanOrEqual(stacked.groupBottom);
    expect(stacked.vipLeft).toBe(stacked.groupLeft);
    await shot(a, "quests-1024.png");
  });
});
