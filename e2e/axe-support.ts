// axe-core inside the real program: violations of names, roles, keyboard access and colour
// contrast are returned for the test to fail on; the contrast findings are also written per key
// to build/screenshots/<report> for review.
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import type { WebDriver } from "selenium-webdriver";
import { animationsSettled, screenshotDir } from "./screens-support";

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

interface AxeViolation {
  id: string;
  help: string;
  nodes: { target: string[]; failureSummary?: string }[];
}

export class AxeAudit {
  private readonly contrast: Record<string, { target: string; summary: string }[]> = {};

  constructor(private readonly report: string) {}

  /** Every violation inside `selector`, as "id: help @ targets" (contrast: with its figures). */
  async check(driver: WebDriver, selector: string, key: string): Promise<string[]> {
    await driver.executeScript(`if (!window.axe) { ${axeSource}\n }`);
    // A dialog still fading in would be measured at half its colours.
    await animationsSettled(driver);
    const found = await driver.executeAsyncScript<AxeViolation[]>(
      `const [selector, done] = arguments;
       window.axe
         .run(document.querySelector(selector), {
           runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"] },
           resultTypes: ["violations"],
         })
         .then((r) => done(r.violations.map((v) => ({
           id: v.id, help: v.help,
           nodes: v.nodes.map((n) => ({ target: n.target.map(String), failureSummary: n.failureSummary })),
         }))))
         .catch((e) => done([{ id: "axe-error", help: String(e), nodes: [] }]));`,
      selector,
    );
    const contrast = found
      .filter((v) => v.id === "color-contrast")
      .flatMap((v) => v.nodes.map((n) => ({ target: n.target.join(" "), summary: (n.failureSummary ?? "").replace(/\s+/g, " ") })));
    this.contrast[key] = contrast;
    const targets = (v: AxeViolation) => v.nodes.map((n) => n.target.join(" "));
    return [
      ...found.filter((v) => v.id !== "color-contrast").map((v) => `${v.id}: ${v.help} @ ${targets(v).join(", ")}`),
      ...contrast.map((c) => `color-contrast @ ${c.target}: ${c.summary.replace(/^Fix any of the following: /, "")}`),
    ];
  }

  writeReport(): void {
    fs.writeFileSync(path.join(screenshotDir(), this.report), JSON.stringify(this.contrast, null, 2));
  }
}
