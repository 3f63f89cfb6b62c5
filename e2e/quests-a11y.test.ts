// axe-core run inside the real program on the quests and rewards tabs and the right panel, in
// each theme: no violation of names, roles, keyboard access or colour contrast (the contrast
// findings are also written to build/screenshots/axe-contrast-quests.json).
import { Key } from "selenium-webdriver";
import { beforeAll, describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { AxeAudit } from "./axe-support";
import { useFixture } from "./fixture";
import { exists, openMainView, questState as quests, until } from "./screens-support";

const audit = new AxeAudit("axe-contrast-quests.json");
const fx = useFixture({ audits: [audit] });
let app: RunningApp;

beforeAll(async () => {
  app = await fx.launch();
});

const violations = (key: string, selector: string) => audit.check(app.driver, selector, key);

const tab = (t: string) => app.driver.executeScript(`document.querySelector('[data-sidenav] button[data-tab="${t}"]').click()`);

describe("accessibility", () => {
  for (const theme of ["dark", "light", "oled"] as const) {
    it(`quests and rewards tabs and the right panel in ${theme}`, async () => {
      await openMainView(app.driver, {
        zephi_theme: theme,
        zephi_daily_quests_state: quests({ play15: true, winMatchReady: true }),
        zephi_local_transactions: JSON.stringify([
          { id: "tx_1", title: "Daily Streak Bonus (Day 1)", date: "Just now", type: "earn", zcAmount: 0.05 },
        ]),
      });
      await tab("quests");
      expect(await until(() => exists(app.driver, '[data-quest-action="claim"]'), 5000)).toBe(true);
      expect(await violations(`quests-${theme}`, "[data-tab-view]")).toEqual([]);
      expect(await violations(`panel-${theme}`, "[data-right-panel]")).toEqual([]);
      // axe leaves text outside the viewport unmeasured: the panel's lower cards again, scrolled in.
      await app.driver.executeScript(`const s = document.querySelector("[data-right-panel] .zc-scroll"); s.scrollTop = s.scrollHeight;`);
      expect(await violations(`panel-scrolled-${theme}`, "[data-right-panel]")).toEqual([]);
      await tab("rewards");
      expect(await until(() => exists(app.driver, '[data-history-state="list"]'), 10_000)).toBe(true);
      expect(await violations(`rewards-${theme}`, "[data-tab-view]")).toEqual([]);
    });
  }

  it("every control of the right panel is reached with Tab and shows the focus ring", async () => {
    await openMainView(app.driver, { zephi_theme: "dark", zephi_daily_quests_state: quests({}) });
    await app.driver.executeScript("document.activeElement?.blur(); window.focus();");
    const reached = new Map<string, string>();
    for (let i = 0; i < 40; i++) {
      await app.driver.actions().sendKeys(Key.TAB).perform();
      const now = await app.driver.executeScript<[string, string] | null>(
        `const e = document.activeElement;
         if (!e || !e.closest("[data-right-panel]")) return null;
         const s = getComputedStyle(e);
         const key = [...e.attributes].filter((a) => a.name.startsWith("data-") || a.name === "aria-label")
           .map((a) => a.name + (a.value ? "=" + a.value : "")).join(" ") || e.textContent.trim();
         return [key, s.outlineStyle + " " + s.outlineColor];`,
      );
      if (now) reached.set(now[0], now[1]);
    }
    const keys = [...reached.keys()].join("\n");
    for (const want of [
      "aria-label=Play sponsor clip",
      "data-sponsor-learn",
      "data-report-ad",
      "data-remove-ads",
      "data-streak-claim",
      "aria-label=Quest options",
      "data-quests-main",
      "View all quests",
      "data-store-shortcut",
    ]) {
      expect(keys).toContain(want);
    }
    expect([...reached].filter(([, ring]) => ring !== "solid rgb(89, 139, 44)")).toEqual([]);
  });
});
