// axe-core inside the real program: violations of names, roles and keyboard access are
// returned for the test to fail on; colour-contrast findings are collected per key and written
// to build/screenshots/<report> for review.
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import type { WebDriver } from "selenium-webdriver";
import { screenshotDir } from "./screens-support";

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

interface AxeViolation {
  id: string;
  help: string;
  nodes: { target: string[]; failureSummary?: string }[];
}

export class AxeAudit {
  private readonly contrast: Record<string, { target: string; summary: string }[]> = {};

  constructor(private readonly report: string) {}

  /** Violations inside `selector` other than contrast, as "id: help @ targets". */
  async check(driver: WebDriver, selector: string, key: string): Promise<string[]> {
    await driver.executeScript(`if (!window.axe) { ${axeSource}\n }`);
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
    const targets = (v: AxeViolation) => v.nodes.map((n) => n.target.join(" "));
    this.contrast[key] = found
      .filter((v) => v.id === "color-contrast")
      .flatMap((v) => v.nodes.map((n) => ({ target: n.target.join(" "), summary: (n.failureSummary ?? "").replace(/\s+/g, " ") })));
    return found.filter((v) => v.id !== "color-contrast").map((v) => `${v.id}: ${v.help} @ ${targets(v).join(", ")}`);
  }

  writeReport(): void {
    fs.writeFileSync(path.join(screenshotDir(), this.report), JSON.stringify(this.contrast, null, 2));
  }
}
