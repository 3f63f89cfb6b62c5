// The window chrome as a user sees it, measured in screenshots of the real program: in each
// theme at the minimum width, the window-button icons on hover, the arrows, a tooltip over a
// card, the keyboard focus ring, the title bar with a long game name, and the preloader.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Key } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { shot, useFixture } from "./fixture";
import { contrast, readRegion, type Pixels, type Rgb } from "./pixels-support";
import {
  clientRect,
  openMainView,
  sleep,
  until,
  windowOf,
  xdo,
} from "./screens-support";

const fx = useFixture({ service: false });

/** The most common colour of a region (its background) and the strongest contrast against it. */
function strongestContrast(p: Pixels): { background: Rgb; contrast: number } {
  const counts = new Map<string, number>();
  for (let y = 0; y < p.height; y++) {
    for (let x = 0; x < p.width; x++) {
      const key = p.at(x, y).join(",");
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
  }
  const background = [...counts.entries()].sort((a, b) => b[1] - a[1])[0]![0].split(",").map(Number) as Rgb;
  let best = 1;
  for (let y = 0; y < p.height; y++) {
    for (let x = 0; x < p.width; x++) best = Math.max(best, contrast(background, p.at(x, y)));
  }
  return { background, contrast: best };
}

const THEMES = ["dark", "light", "oled"] as const;
const LONG_NAME = "Counter-Strike 2 Premier Season Championship Qualifier Grand Finals Replay";

async function mainAt1024(theme: string): Promise<RunningApp> {
  const a = await fx.launch();
  await openMainView(a.driver, { zephi_theme: theme });
  const win = await windowOf(a.pid);
  xdo("windowsize", win, "1024", "700");
  await until(() => a.driver.executeScript<boolean>("return window.innerWidth === 1024;"), 5000);
  await a.driver.executeScript(
    `window.dispatchEvent(new CustomEvent("zephi_session_started", { detail: arguments[0] }));`,
    { gameId: "cs2", gameName: LONG_NAME, minutesPlayed: 0, coinsEarned: 0, isActive: true },
  );
  await sleep(300);
  return a;
}

// The pointer through WebDriver: it reaches the page as the engine's own events, so no system
// tooltip or window-manager timing stands between the move and the hover state. A busy
// machine sometimes drops a move: step off and on again until the element is hovered.
async function hover(a: RunningApp, selector: string): Promise<void> {
  const element = await a.driver.findElement({ css: selector });
  const canvas = await a.driver.findElement({ css: "[data-tab-view]" });
  const isHovered = () =>
    a.driver.executeScript<boolean>("return document.querySelector(arguments[0]).matches(':hover');", selector);
  let hovered = false;
  for (let attempt = 0; attempt < 4 && !hovered; attempt++) {
    await a.driver.actions().move({ origin: canvas }).move({ origin: element }).perform();
    hovered = await until(isHovered, 1500);
  }
  expect(hovered, `${selector} under the pointer`).toBe(true);
  await sleep(250);
}

const button = (name: string) => `.zc-window-controls button[aria-label="${name}"]`;
const arrow = (name: string) => `[data-nav-arrows] button[aria-label="${name}"]`;

// What the dark theme shows (it stays as it is) is the bar the others must meet.
// (Measured in dark and oled: hover icons 3.0:1 and more, arrow frames 1.05 to 1.09:1, a
// disabled arrow 1.42:1, a tooltip edge against a card 1.13 to 1.2:1.)
const visible = { hoverIcon: 2.5, arrowFrame: 1.04, disabledArrow: 1.35, tooltipEdge: 1.1 };

describe.each(THEMES)("window chrome, %s theme, at 1024 px", (theme) => {
  it("keeps the title bar on one line, the pill centred and every control visible", async () => {
    const a = await mainAt1024(theme);
    const bar = await clientRect(a.driver, "[data-titlebar]");
    const pill = await clientRect(a.driver, "[data-status-pill]");
    const pillStyle = await a.driver.executeScript<{ truncated: boolean; overflow: string; lines: number }>(`
      const text = document.querySelector("[data-status-pill] [data-status-text]") ??
        document.querySelector("[data-status-pill]").lastElementChild;
      const s = getComputedStyle(text);
      return {
        truncated: text.scrollWidth > text.clientWidth,
        overflow: s.textOverflow,
        lines: Math.round(text.getBoundingClientRect().height / parseFloat(s.lineHeight || "14")),
      };`);
    expect(bar.height).toBe(42);
    expect(pill.height).toBeLessThanOrEqual(28);
    expect(pill.y).toBeGreaterThanOrEqual(bar.y);
    expect(pill.y + pill.height).toBeLessThanOrEqual(bar.y + bar.height);
    expect(pillStyle).toMatchObject({ truncated: true, overflow: "ellipsis" });
    expect(Math.abs(pill.x + pill.width / 2 - 512)).toBeLessThanOrEqual(1);

    for (const name of ["Back", "Forward"]) {
      const r = await clientRect(a.driver, arrow(name));
      expect([r.width, r.height]).toEqual([24, 24]);
      expect(r.x).toBeGreaterThan(0);
    }
    const coin = await clientRect(a.driver, "[data-coin-pill]");
    expect(coin.height).toBe(28);
    expect(coin.y).toBeGreaterThanOrEqual(bar.y);
    expect(coin.y + coin.height).toBeLessThanOrEqual(bar.y + bar.height);
    // Nothing of the bar overlaps: arrows, pill and coin pill keep their own room.
    const forward = await clientRect(a.driver, arrow("Forward"));
    expect(pill.x).toBeGreaterThan(forward.x + forward.width);
    expect(coin.x).toBeGreaterThan(pill.x + pill.width);

    // The window buttons fill the bar from its top edge down to its border, no further.
    for (const name of ["Minimize", "Maximize", "Close"]) {
      const r = await clientRect(a.driver, button(name));
      expect(r.y).toBe(0);
      expect(r.y + r.height).toBe(bar.height - 1);
    }

    const file = await shot(a, `chrome-${theme}-1024.png`);
    // The disabled arrows and their frames still show against the bar.
    for (const name of ["Back", "Forward"]) {
      const r = await clientRect(a.driver, arrow(name));
      const seen = strongestContrast(readRegion(file, { x: r.x - 2, y: r.y - 2, width: r.width + 4, height: r.height + 4 }));
      expect(seen.contrast, `${name} arrow`).toBeGreaterThanOrEqual(visible.disabledArrow);
      const ring = readRegion(file, { x: r.x + r.width / 2 - 1, y: r.y, width: 2, height: 1 }).at(0, 0);
      expect(contrast(ring, seen.background), `${name} arrow frame`).toBeGreaterThanOrEqual(visible.arrowFrame);
    }
  });

  it("shows the window-button icons on hover and draws the focus ring in the theme's colours", async () => {
    const a = await mainAt1024(theme);
    // Keyboard focus: Tab key presses, from nothing focused, until a title-bar control has it.
    await a.driver.executeScript("document.activeElement?.blur(); window.focus();");
    const ring = await a.driver.executeScript<{ style: string; color: string; primary: string } | null>(`
      const probe = document.createElement("div");
      probe.style.color = "var(--focus-ring, var(--color-primary))";
      document.body.appendChild(probe);
      const primary = getComputedStyle(probe).color;
      probe.remove();
      return { primary, style: "", color: "" };`);
    let focused: { inBar: boolean; visible: boolean; style: string; color: string; width: string; what: string } | null =
      null;
    const path: string[] = [];
    for (let i = 0; i < 40 && !focused?.inBar; i++) {
      await a.driver.actions().sendKeys(Key.TAB).perform();
      focused = await a.driver.executeScript(`
        const e = document.activeElement;
        if (!e || e === document.body) return null;
        const s = getComputedStyle(e);
        return { inBar: !!e.closest("[data-titlebar]"), visible: e.matches(":focus-visible"),
                 what: e.tagName + (e.getAttribute("aria-label") ? "[" + e.getAttribute("aria-label") + "]" : ""),
                 style: s.outlineStyle, color: s.outlineColor, width: s.outlineWidth };`);
      path.push(focused?.what ?? "none");
    }
    expect(focused?.inBar, path.join(" ")).toBe(true);
    expect(focused?.visible, path.join(" ")).toBe(true);
    expect(focused?.style).not.toBe("auto");
    expect(focused?.style).not.toBe("none");
    expect(focused?.color).toBe(ring!.primary);
    await shot(a, `chrome-${theme}-focus.png`);

    // Then the pointer (after the keys: a pointer move ends the keyboard's focus ring).
    await a.driver.executeScript("document.activeElement?.blur();");
    for (const name of ["Minimize", "Maximize", "Close"]) {
      await hover(a, button(name));
      const file = await shot(a, `chrome-${theme}-hover-${name.toLowerCase()}.png`);
      const r = await clientRect(a.driver, button(name));
      const seen = strongestContrast(readRegion(file, r));
      expect(seen.contrast, `${name} icon on hover`).toBeGreaterThanOrEqual(visible.hoverIcon);
      if (name === "Close") {
        // The red hover stops above the bar's bottom border.
        const border = readRegion(file, { x: r.x + r.width / 2, y: 41, width: 1, height: 1 }).at(0, 0);
        expect(border[0] - border[1], "border under Close").toBeLessThan(60);
      }
    }
  });

  it("shows a side-navigation tooltip apart from the card beneath it", async () => {
    const a = await mainAt1024(theme);
    const anchor = "[data-sidenav] .zc-tip-anchor";
    await hover(a, anchor);
    await until(() => a.driver.executeScript<boolean>(`return getComputedStyle(document.querySelector("${anchor} .zc-tip")).opacity === "1";`), 5000);
    // A card right under the tooltip's box, as on the dashboard (inside the tooltip's own
    // stacking context, just below it).
    const tip = await clientRect(a.driver, `${anchor} .zc-tip`);
    await a.driver.executeScript(
      `const anchor = document.querySelector(arguments[0]);
       const card = document.createElement("div");
       card.id = "probe-card";
       card.style.cssText = "position:absolute;z-index:39;background:var(--bg-card);pointer-events:none;" +
         "left:calc(100% - 10px);top:-30px;width:" + (arguments[1] + 60) + "px;bottom:-30px";
       anchor.appendChild(card);`,
      anchor,
      tip.width,
    );
    await sleep(150);
    const file = await shot(a, `chrome-${theme}-tooltip.png`);
    const card = readRegion(file, { x: tip.x - 10, y: tip.y + tip.height / 2, width: 1, height: 1 }).at(0, 0);
    const inside = readRegion(file, { x: tip.x + 3, y: tip.y + 3, width: 1, height: 1 }).at(0, 0);
    const edge = readRegion(file, { x: tip.x, y: tip.y + tip.height / 2, width: 1, height: 1 }).at(0, 0);
    expect(Math.max(contrast(card, inside), contrast(card, edge)), "tooltip against the card").toBeGreaterThanOrEqual(
      theme === "light" ? 3 : visible.tooltipEdge,
    );
  });
});

describe("the start-up preloader", () => {
  it("shows nothing of the emblem between the logo and the wordmark", async () => {
    const a = await fx.launch({ dataDir: fs.mkdtempSync(path.join(os.tmpdir(), "zephion-preloader-")) });
    // The page's own preloader is gone in half a second; put the shipped markup back to look at it.
    await a.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      (async () => {
        await new Promise((r) => { const t = () => document.getElementById("zephion-preloader") ? setTimeout(t, 50) : r(); t(); });
        const html = await (await fetch("/index.html")).text();
        const doc = new DOMParser().parseFromString(html, "text/html");
        const node = document.importNode(doc.getElementById("zephion-preloader"), true);
        node.querySelector(".zc-preloader-bar").style.animation = "none";
        document.body.appendChild(node);
        await Promise.all([...node.querySelectorAll("img")].map((img) => img.decode().catch(() => undefined)));
        done(true);
      })().catch((e) => done(String(e)));`);
    await sleep(300);
    const file = await shot(a, "preloader.png");
    const logo = await clientRect(a.driver, "#zephion-preloader .zc-preloader-brand img");
    const word = await clientRect(a.driver, "#zephion-preloader .zc-preloader-brand span");
    const gap = readRegion(file, { x: logo.x + logo.width + 1, y: logo.y, width: word.x - logo.x - logo.width - 2, height: logo.height });
    const background = readRegion(file, { x: logo.x - 40, y: logo.y - 60, width: 1, height: 1 }).at(0, 0);
    let worst = 1;
    for (let y = 0; y < gap.height; y++) {
      for (let x = 0; x < gap.width; x++) worst = Math.max(worst, contrast(gap.at(x, y), gap.at(0, 0)));
    }
    // One even colour across the gap: no ring or dot of the emblem behind it.
    expect(worst, "colours in the gap").toBeLessThan(1.15);
    expect(background).toBeDefined();
  });
});
