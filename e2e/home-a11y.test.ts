// axe-core run inside the real program on the home dashboard and the Games tab, in each
// theme: no violation of names, roles or keyboard access. Contrast findings are written to
// build/screenshots/axe-contrast.json for review, not failed on.
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startApp, type RunningApp } from "../testkit/app";
import { startService, type RunningService } from "../testkit/service";
import { threeGameMachine } from "./games-support";
import { openMainView, screenshotDir, text, until } from "./screens-support";

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

interface AxeNode {
  target: string[];
  html: string;
  failureSummary?: string;
}
interface AxeViolation {
  id: string;
  impact: string | null;
  help: string;
  nodes: AxeNode[];
}

let service: RunningService;
let app: RunningApp;
const contrast: Record<string, { id: string; target: string; summary: string }[]> = {};

beforeAll(async () => {
  service = await startService();
  const machine = threeGameMachine();
  app = await startApp({ args: ["--api-url", service.url, ...machine.args], env: machine.env });
});

afterAll(async () => {
  fs.writeFileSync(path.join(screenshotDir(), "axe-contrast.json"), JSON.stringify(contrast, null, 2));
  await app?.quit();
  await service?.stop();
});

/** Runs axe on the tab canvas; returns its violations. */
async function axe(a: RunningApp): Promise<AxeViolation[]> {
  await a.driver.executeScript(`if (!window.axe) { ${axeSource}\n }`);
  return a.driver.executeAsyncScript<AxeViolation[]>(
    `const done = arguments[0];
     window.axe
       .run(document.querySelector("[data-tab-view]"), {
         runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"] },
         resultTypes: ["violations"],
       })
       .then((r) => done(r.violations.map((v) => ({
         id: v.id, impact: v.impact, help: v.help,
         nodes: v.nodes.map((n) => ({ target: n.target.map(String), html: n.html, failureSummary: n.failureSummary })),
       }))))
       .catch((e) => done([{ id: "axe-error", impact: null, help: String(e), nodes: [] }]));`,
  );
}

function split(key: string, violations: AxeViolation[]): AxeViolation[] {
  const [colour, rest] = [violations.filter((v) => v.id === "color-contrast"), violations.filter((v) => v.id !== "color-contrast")];
  contrast[key] = colour.flatMap((v) =>
    v.nodes.map((n) => ({ id: v.id, target: n.target.join(" "), summary: (n.failureSummary ?? "").replace(/\s+/g, " ") })),
  );
  return rest;
}

const brief = (vs: AxeViolation[]) => vs.map((v) => `${v.id}: ${v.help} @ ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);

describe("accessibility", () => {
  for (const theme of ["dark", "light", "oled"] as const) {
    it(`home and Games tabs in ${theme}`, async () => {
      await openMainView(app.driver, {
        zephi_theme: theme,
        zephi_desktop_preferences: JSON.stringify({ games: [] }),
        zephi_gameplay_sessions: JSON.stringify([
          { id: "s1", gameId: "lol", gameName: "League of Legends", minutes: 12, zcEarned: 0.04, timestamp: "Just now", mode: "Live Session Verified" },
        ]),
      });
      expect(await until(async () => (await text(app.driver, "[data-ready-count]")) === "3 ready", 10_000)).toBe(true);
      // Pin one game and open the picker, so the portrait card and the picker rows are checked too.
      await app.driver.executeScript(`document.querySelector('[data-heart="lol"]').click()`);
      await app.driver.executeScript(`document.querySelector("[data-fav-add]").click()`);
      expect(brief(split(`home-${theme}`, await axe(app)))).toEqual([]);

      await app.driver.executeScript(`document.querySelector('[data-sidenav] button[data-tab="games"]').click()`);
      expect(await until(() => app.driver.executeScript<boolean>("return !!document.querySelector('[data-games-tab]')"))).toBe(true);
      expect(brief(split(`games-${theme}`, await axe(app)))).toEqual([]);
    });
  }
});
