// Every local-storage key of the web UI filled with garbage (not JSON, wrong types, huge,
// truncated) in the real program: it still boots into a usable main view, every tab and the
// right panel draw, and nothing reaches the page as an uncaught error.
import { beforeAll, describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { SETTING_DEFAULTS } from "../web/src/core/settings";
import { STORAGE_KEYS } from "../web/src/core/storageKeys";
import { useFixture } from "./fixture";
import { GAME_TABLE } from "./games-support";
import { sleep, until, waitForMainView } from "./screens-support";

const fx = useFixture();
let app: RunningApp;

beforeAll(async () => {
  app = await fx.launch();
});

// Every key the web UI reads, from its key and setting tables: the per-user ones for the guest
// and for a signed-in id, a tracking switch per game.
const { settingPrefix, ...named } = STORAGE_KEYS;
const keys = [
  "pocketbase_auth",
  ...Object.values(named).flatMap((key) =>
    key.endsWith("_") ? ["guest", "abcdefghij12345"].map((id) => key + id) : [key],
  ),
  ...[...Object.keys(SETTING_DEFAULTS), ...GAME_TABLE.games.map((g) => `track_${g.id}`)].map(
    (name) => settingPrefix + name,
  ),
];

const garbage: [string, string][] = [
  ["not JSON", "{oops"],
  ["a number", "42"],
  ["a negative number", "-1e308"],
  ["a string", '"text"'],
  ["null", "null"],
  ["an empty array", "[]"],
  ["an object of the wrong shape", '{"id": 7, "username": [], "zephiCoins": "lots", "favoriteGames": "cs2"}'],
  ["an array of the wrong things", '[1, "x", null, {"id": {}}, [[]]]'],
  ["truncated JSON", '{"id":"abcdefghij12345","username":"pl'],
  ["empty", ""],
  ["deeply nested", "[".repeat(50_000)],
  ["huge", "x".repeat(150_000)],
];

async function bootWith(value: string): Promise<void> {
  await app.driver.executeScript(
    `localStorage.clear();
     for (const key of arguments[0]) {
       try { localStorage.setItem(key, arguments[1]); } catch (e) { /* over the quota: left out */ }
     }
     location.reload();`,
    keys,
    value,
  );
  await sleep(300);
  await waitForMainView(app.driver);
  // Uncaught errors and rejections from here on are counted.
  await app.driver.executeScript(
    `window.__zephionErrors = [];
     window.addEventListener("error", (e) => window.__zephionErrors.push(String(e.message)));
     window.addEventListener("unhandledrejection", (e) => window.__zephionErrors.push(String(e.reason)));`,
  );
}

async function visitEveryTab(): Promise<string[]> {
  const drawn: string[] = [];
  for (const tab of ["games", "quests", "rewards", "home"]) {
    await app.driver.executeScript(`document.querySelector('[data-tab="${tab}"]')?.click();`);
    const active = await until(
      () =>
        app.driver.executeScript<boolean>(
          `return document.querySelector('[data-tab="${tab}"]')?.getAttribute("aria-current") === "page" &&
                  !!document.querySelector("[data-main-view]") && !!document.querySelector("[data-right-panel]");`,
        ),
      8000,
    );
    if (active) drawn.push(tab);
  }
  return drawn;
}

describe("local storage full of garbage", () => {
  it.each(garbage)("with %s in every key the program boots to a usable main view", async (_label, value) => {
    await bootWith(value);
    expect(await visitEveryTab()).toEqual(["games", "quests", "rewards", "home"]);
    // The title bar and its coin pill still draw, and the page shows a number there.
    const pill = await app.driver.executeScript<string | null>(
      `return document.querySelector("[data-titlebar]")?.textContent ?? null;`,
    );
    expect(pill).not.toBeNull();
    expect(pill).not.toMatch(/NaN|undefined|Infinity/);
    expect(await app.driver.executeScript<string[]>("return window.__zephionErrors")).toEqual([]);
  });
});
