import { afterEach, describe, expect, it, vi } from "vitest";
import {
  checkLeagueLiveGame,
  coverFor,
  detectRunningGames,
  GAME_COVERS,
  GAMES_TAB_LIST,
  isNativeHost,
  launchGame,
  scanInstalledGames,
  SUPPORTED_GAMES,
} from "./games";
import type { HostBridge } from "./host";
import gameTable from "../../../resources/games.json";

function installHost(invoke: (command: string, args?: object) => Promise<unknown>) {
  const spy = vi.fn(invoke);
  const host: HostBridge = { invoke: spy, listen: async () => () => {} };
  window.__ZEPHION_HOST__ = host;
  return spy;
}

afterEach(() => {
  delete window.__ZEPHION_HOST__;
});

describe("catalogue", () => {
  it("is the game table: every game in its order with its launch data and cover", () => {
    expect(SUPPORTED_GAMES.map((g) => g.id)).toEqual(gameTable.games.map((g) => g.id));
    SUPPORTED_GAMES.forEach((game, i) => {
      const entry = gameTable.games[i];
      expect(game).toMatchObject({
        id: entry.id,
        name: entry.name,
        publisher: entry.publisher,
        verification: entry.verification,
        tier: entry.tier,
        executable: entry.executable,
        launchUrl: entry.launchUrl,
        installPath: entry.installPath,
      });
      expect(game.defaultCover).toMatch("igdb" in entry.cover ? `/t_cover_big/${entry.cover.igdb}.jpg` : `/apps/${entry.cover.steamLibrary}/`);
      expect(GAME_COVERS[game.id]).toBe(game.defaultCover);
    });
    const wow = SUPPORTED_GAMES.find((g) => g.id === "wow")!;
    expect(wow.installPath).toBe("C:\\Program Files (x86)\\World of Warcraft\\_retail_");
    expect(wow.launchUrl).toBe("battlenet://launch/WoW");
    expect(SUPPORTED_GAMES.find((g) => g.id === "cs2")!.defaultCover).toMatch(
      /\/store_item_assets\/steam\/apps\/730\/library_600x900\.jpg$/,
    );
  });

  it("lists the Games tab in its own order with its own covers, every game once", () => {
    expect(GAMES_TAB_LIST.map((g) => g.id)).toEqual(gameTable.gamesTabOrder);
    expect([...gameTable.gamesTabOrder].sort()).toEqual(gameTable.games.map((g) => g.id).sort());
    for (const tab of GAMES_TAB_LIST) {
      const entry = gameTable.games.find((g) => g.id === tab.id)!;
      expect(tab).toMatchObject({ name: entry.name, ready: true });
      expect(tab.cover).toMatch(new RegExp(`/igdb/image/upload/t_cover_big/${entry.gamesTabCover}\\.jpg$`));
    }
    expect(GAMES_TAB_LIST.find((g) => g.id === "valorant")!.cover).toMatch(/\/co2mvt\.jpg$/);
  });

  it("table ids are unique, lower-case words", () => {
    const ids = gameTable.games.map((g) => g.id);
    expect(new Set(ids).size).toBe(ids.length);
    for (const id of ids) expect(id).toMatch(/^[a-z0-9]+$/);
  });

  it("coverFor falls back to the League cover", () => {
    expect(coverFor("minecraft")).toMatch(/co8fu7\.jpg$/);
    expect(coverFor("tetris")).toBe(GAME_COVERS.lol);
  });

  it("launchGame with an empty launch URL leaves the page where it is", () => {
    const before = window.location.href;
    launchGame({ launchUrl: "" });
    expect(window.location.href).toBe(before);
  });
});

describe("native queries outside the host", () => {
  it("return neutral values without calling anything", async () => {
    expect(isNativeHost()).toBe(false);
    expect(await scanInstalledGames()).toEqual([]);
    expect(await detectRunningGames()).toEqual([]);
    expect(await checkLeagueLiveGame()).toBeNull();
  });
});

describe("native queries in the host", () => {
  it("scan sends id and install path of each entry in order", async () => {
    const invoke = installHost(async () => ["cs2"]);
    expect(isNativeHost()).toBe(true);
    expect(await scanInstalledGames(SUPPORTED_GAMES.slice(0, 2))).toEqual(["cs2"]);
    expect(invoke).toHaveBeenCalledWith("scan_installed_games", {
      targets: [
        { id: "lol", path: "C:\\Riot Games\\League of Legends" },
        { id: "cs2", path: "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Counter-Strike Global Offensive" },
      ],
    });
  });

  it("detect sends exactly id and executable of each entry in order", async () => {
    const invoke = installHost(async () => ["valorant"]);
    const games = [SUPPORTED_GAMES[2], SUPPORTED_GAMES[0]];
    expect(await detectRunningGames(games)).toEqual(["valorant"]);
    expect(invoke.mock.calls[0]).toEqual([
      "detect_running_games",
      {
        games: [
          { id: "valorant", executable: "VALORANT-Win64-Shipping.exe" },
          { id: "lol", executable: "League of Legends.exe" },
        ],
      },
    ]);
  });

  it.each([
    ["a rejection", () => Promise.reject("scanner failed")],
    ["a non-array reply", () => Promise.resolve(null)],
    ["an object reply", () => Promise.resolve({ lol: true })],
  ])("scan and detect turn %s into an empty list", async (_, reply) => {
    installHost(reply);
    expect(await scanInstalledGames()).toEqual([]);
    expect(await detectRunningGames()).toEqual([]);
  });

  it("league probe passes the record through and turns a rejection into null", async () => {
    const record = {
      is_in_game: true, game_time: 812.5, player_name: "Tester#EUW", game_mode: "CLASSIC",
      is_victory: false, is_defeat: false, kills: 0, deaths: 0, assists: 0,
    };
    const invoke = installHost(async () => record);
    expect(await checkLeagueLiveGame()).toEqual(record);
    expect(invoke).toHaveBeenCalledWith("check_league_live_game");
    installHost(() => Promise.reject("Could not create HTTP client"));
    expect(await checkLeagueLiveGame()).toBeNull();
  });
});
