// The rewards tab's last 14 days in the real program: the empty state on a first day, then two
// weeks of a guest's tally as stacked bars whose figures show on keyboard focus, a table for
// screen readers, no axe violation, and screenshots at 1024 px in each theme.
import { Key } from "selenium-webdriver";
import { beforeAll, describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { AxeAudit } from "./axe-support";
import { shot, useFixture } from "./fixture";
import { exists, openMainView, sleep, text, until, windowOf, xdo } from "./screens-support";

const audit = new AxeAudit("axe-contrast-charts.json");
const fx = useFixture({ audits: [audit] });
let app: RunningApp;

beforeAll(async () => {
  app = await fx.launch();
});

const DAY_MS = 86_400_000;
const utcDay = (back: number) => new Date(Date.now() - back * DAY_MS).toISOString().slice(0, 10);

// Two weeks of a guest's play, every kind of credit on some days; one quiet day.
function twoWeeks(): string {
  const tally: Record<string, { zcMilli: Record<string, number>; minutes: Record<string, number> }> = {};
  for (let back = 0; back < 14; back += 1) {
    if (back === 5) continue;
    const minutes = 30 + ((back * 37) % 140);
    tally[utcDay(back)] = {
      zcMilli: {
        gameplay: Math.min(600, minutes * 3),
        quests: back % 2 === 0 ? 230 : 80,
        ...(back % 3 === 0 ? { sponsor: 160 } : {}),
        ...(back % 4 === 1 ? { streak: 50 + back * 10 } : {}),
      },
      minutes: { lol: minutes, ...(back % 2 === 1 ? { valorant: 25 + back * 3 } : {}), ...(back % 5 === 0 ? { minecraft: 40 } : {}) },
    };
  }
  // Today: 0.60 + 0.23 + 0.16 (streak not yet claimed).
  tally[utcDay(0)] = { zcMilli: { gameplay: 600, quests: 230, sponsor: 160 }, minutes: { lol: 95, minecraft: 40 } };
  return JSON.stringify(tally);
}

const rewardsTab = () => app.driver.executeScript(`document.querySelector('[data-sidenav] button[data-tab="rewards"]').click()`);

describe("the last 14 days", () => {
  it("show an empty state on a first day", async () => {
    await openMainView(app.driver, { zephi_theme: "dark" });
    await rewardsTab();
    expect(await until(() => exists(app.driver, '[data-activity-state="empty"]'), 10_000)).toBe(true);
    expect(await text(app.driver, "[data-activity] .zc-empty-title")).toBe("Nothing to chart yet");
  });

  it("draw the tally, show a day's figures on focus, and read as a table", async () => {
    const win = await windowOf(app.pid);
    xdo("windowsize", win, "1024", "760");
    await until(async () => (await app.driver.executeScript<number>("return window.innerWidth")) === 1024, 5000);
    for (const theme of ["dark", "light", "oled"] as const) {
      await openMainView(app.driver, { zephi_theme: theme, zephi_daily_activity_guest: twoWeeks() });
      await rewardsTab();
      expect(await until(() => exists(app.driver, '[data-activity-state="charts"]'), 10_000)).toBe(true);
      const rows = await app.driver.executeScript<number[]>(
        `return ["zc-chart-earned", "zc-chart-played"].map((id) =>
           document.querySelectorAll('[data-chart-table="' + id + '"] tbody tr').length);`,
      );
      expect(rows).toEqual([14, 14]);
      // Today's column is the last; the table's last row carries the same figures.
      const today = utcDay(0);
      const lastRow = await app.driver.executeScript<string[]>(
        `return [...document.querySelectorAll('[data-chart-table="zc-chart-earned"] tbody tr:last-child > *')].map((c) => c.textContent);`,
      );
      expect(lastRow.slice(1)).toEqual(["0.60 ZC", "0.23 ZC", "0.16 ZC", "0.00 ZC", "0.99 ZC"]);

      // Keyboard: Tab reaches a day, and its figures show.
      await app.driver.executeScript(
        `document.querySelector('[data-chart="zc-chart-earned"] [data-day="${utcDay(1)}"]').focus();`,
      );
      await app.driver.actions().sendKeys(Key.TAB).perform();
      expect(await app.driver.executeScript<string>("return document.activeElement.getAttribute('data-day')")).toBe(today);
      expect(await until(async () => (await text(app.driver, "[data-chart-tip] .zc-rewards-tip-total")) === "Total 0.99 ZC", 3000)).toBe(true);
      expect(await audit.check(app.driver, "[data-activity]", `charts-${theme}`)).toEqual([]);
      // Scrolled within the tab only (scrollIntoView would move the whole window's layout too).
      await app.driver.executeScript(
        `const el = document.querySelector("[data-activity]");
         let box = el.parentElement;
         while (box && !/(auto|scroll)/.test(getComputedStyle(box).overflowY)) box = box.parentElement;
         if (box) box.scrollTop += el.getBoundingClientRect().top - box.getBoundingClientRect().top - 16;`,
      );
      await sleep(200);
      await shot(app, `rewards-charts-${theme}-1024.png`);
    }
  });
});
