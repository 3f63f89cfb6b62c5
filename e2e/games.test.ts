// The Games tab in the real program with a drive map holding three installed games: its own
// order, Ready and Not installed, "Scan PC" disabled while it scans, launch on installed
// cards only; and screenshots of the home and Games tabs in each theme and at 1024 px.
import { describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { shot, useFixture } from "./fixture";
import { GAME_TABLE, recordingOpener, threeGameMachine } from "./games-support";
import { openMainView, press, pressSoon, sleep, text, until, windowOf, xdo } from "./screens-support";

const machine = threeGameMachine();
const opener = recordingOpener();
const fx = useFixture({ args: machine.args, env: { ...machine.env, ...opener.env } });
const launch = () => fx.launch();

interface CardState {
  id: string;
  status: string;
  button: boolean;
}

const cards = (a: RunningApp) =>
  a.driver.executeScript<CardState[]>(
    `return [...document.querySelectorAll("[data-games-card]")].map((li) => ({
       id: li.dataset.gamesCard,
       status: li.querySelector(".zc-games-ready, .zc-games-missing").textContent,
       button: !!li.querySelector("button"),
     }));`,
  );

async function openGamesTab(a: RunningApp): Promise<void> {
  await press(a.driver, '[data-sidenav] button[data-tab="games"]');
  const ready = await until(
    async () => (await cards(a)).filter((c) => c.status === "Ready").length === 3,
    10_000,
  );
  expect(ready).toBe(true);
}

describe("Games tab", () => {
  it("lists the games in its own order, Ready for the three found, and launches only those", async () => {
    const a = await launch();
    await openMainView(a.driver);
    await openGamesTab(a);
    const installed = new Set(["lol", "minecraft", "warframe"]);
    const order = GAME_TABLE.gamesTabOrder;
    expect(await cards(a)).toEqual(
      order.map((id) => ({ id, status: installed.has(id) ? "Ready" : "Not installed", button: installed.has(id) })),
    );
    // Its covers are its own, not the home dashboard's.
    const covers = await a.driver.executeScript<string[]>(
      `return ["cs2", "valorant"].map((id) => document.querySelector('[data-games-card="' + id + '"] img').src);`,
    );
    expect(covers[0]).toContain("coaczd");
    expect(covers[1]).toContain("co2mvt");
    expect(await text(a.driver, "[data-scan-pc]")).toBe("Scan PC");

    // A card of a game that is not installed does nothing.
    await a.driver.executeScript(`document.querySelector('[data-games-card="cs2"] .zc-games-card').click()`);
    await pressSoon(a.driver, '[data-games-card="minecraft"] button');
    expect(await until(() => opener.opened().includes("minecraft://"), 5000)).toBe(true);
    expect(opener.opened().filter((u) => u.startsWith("steam://rungameid/730"))).toEqual([]);
    // No play session is started from this tab.
    await sleep(300);
    expect(await text(a.driver, "[data-status-pill]")).toBe("Ready to track");
  });

  it('"Scan PC" reads "Scanning..." and is disabled until the scan returns', async () => {
    const a = await launch();
    await openMainView(a.driver);
    await openGamesTab(a);
    // Every state the button passes through, recorded by the page as it draws.
    const seen = await a.driver.executeAsyncScript<{ text: string; disabled: boolean }[]>(
      `const done = arguments[0];
       const button = document.querySelector("[data-scan-pc]");
       const states = [];
       const note = () => {
         const s = { text: button.textContent, disabled: button.disabled };
         const last = states[states.length - 1];
         if (!last || last.text !== s.text || last.disabled !== s.disabled) states.push(s);
       };
       const observer = new MutationObserver(note);
       observer.observe(button, { attributes: true, childList: true, subtree: true, characterData: true });
       note();
       button.click();
       note();
       const wait = () => {
         if (states.length >= 3 && !button.disabled) {
           observer.disconnect();
           done(states);
         } else setTimeout(wait, 20);
       };
       wait();`,
    );
    expect(seen).toEqual([
      { text: "Scan PC", disabled: false },
      { text: "Scanning...", disabled: true },
      { text: "Scan PC", disabled: false },
    ]);
    expect((await cards(a)).filter((c) => c.status === "Ready").map((c) => c.id)).toEqual(["lol", "minecraft", "warframe"]);
  });
});

// Scrolls the tab's own scroller (scrollIntoView would shift the whole window's layout).
const scrollTabTo = (a: RunningApp, selector: string) =>
  a.driver.executeScript(
    `const el = document.querySelector(arguments[0]);
     let box = el.parentElement;
     while (box && !/(auto|scroll)/.test(getComputedStyle(box).overflowY)) box = box.parentElement;
     if (box) box.scrollTop += el.getBoundingClientRect().top - box.getBoundingClientRect().top - 16;`,
    selector,
  );

describe("play time", () => {
  it("the Games tab and My Games show Steam's figures beside our tracked time", async () => {
    const a = await launch();
    await openMainView(a.driver, {
      zephi_desktop_preferences: JSON.stringify({ games: [] }),
      zephi_game_tracked_minutes: JSON.stringify({ warframe: 150 }),
    });
    const steamLine = "412 h on Steam · last played 3 days ago";
    const mine = '[data-my-game="warframe"]';
    expect(await until(async () => (await text(a.driver, `${mine} [data-launcher-time]`)) === steamLine, 10_000)).toBe(true);
    expect(await text(a.driver, `${mine} [data-tracked-time]`)).toBe("2.5 h tracked here");
    await scrollTabTo(a, mine);
    await shot(a, "mygames-playtime.png");
    await openGamesTab(a);
    const card = '[data-games-card="warframe"]';
    expect(await until(async () => (await text(a.driver, `${card} [data-launcher-time]`)) === steamLine, 10_000)).toBe(true);
    expect(await text(a.driver, `${card} [data-tracked-time]`)).toBe("2.5 h tracked here");
    await scrollTabTo(a, card);
    await shot(a, "games-playtime.png");
    // Games without records show neither line.
    expect(await text(a.driver, '[data-games-card="lol"] [data-launcher-time]')).toBeNull();
  });
});

describe("screenshots", () => {
  it("home and Games tabs in each theme, at 1280 and at 1024 px", async () => {
    const a = await launch();
    await openMainView(a.driver);
    const win = await windowOf(a.pid);
    for (const width of [1280, 1024]) {
      if (width === 1024) {
        xdo("windowsize", win, "1024", "760");
        await until(async () => (await a.driver.executeScript<number>("return window.innerWidth")) === 1024, 5000);
      }
      for (const theme of ["dark", "light", "oled"] as const) {
        await openMainView(a.driver, { zephi_theme: theme, zephi_desktop_preferences: JSON.stringify({ games: [] }) });
        expect(await until(async () => (await text(a.driver, "[data-ready-count]")) === "3 ready", 10_000)).toBe(true);
        await shot(a, `home-${theme}-${width}.png`);
        await openGamesTab(a);
        await shot(a, `games-${theme}-${width}.png`);
      }
    }
  });
});
