// The catalogue of supported games, their covers, the launch action and the native game queries.
// The games come from the game table the native scanners are built from.
import gameTable from "../../../resources/games.json";
import { buildSetting, hostBridge, type Unlisten } from "./host";

/** The reply of the League live-match probe. */
export interface LeagueLiveGame {
  is_in_game: boolean;
  game_time: number;
  player_name: string | null;
  game_mode: string | null;
  is_victory: boolean;
  is_defeat: boolean;
  kills: number;
  deaths: number;
  assists: number;
  /** The live figures below are null while unknown (no match, or a request that failed). */
  creep_score?: number | null;
  current_gold?: number | null;
  level?: number | null;
  champion?: string | null;
  match_phase?: LeagueMatchPhase | null;
}

export type LeagueMatchPhase = "loading" | "in_progress" | "ended";

export interface GameEntry {
  id: string;
  name: string;
  publisher: string;
  verification: string;
  executable: string;
  launchUrl: string;
  installPath: string;
  defaultCover: string;
  tier: string;
}

/** A cover: an IGDB image id, or the library image of a Steam app. */
export type TableCover = { igdb: string } | { steamLibrary: string };

/** One game of `resources/games.json` as the page reads it; the launcher rules there are the
 * scanners' and are not read here. */
export interface TableGame {
  id: string;
  name: string;
  publisher: string;
  verification: string;
  tier: string;
  executable: string;
  launchUrl: string;
  installPath: string;
  cover: TableCover;
  gamesTabCover: string;
}

export interface GameTable {
  games: readonly TableGame[];
  /** The Games tab's own order of the ids. */
  gamesTabOrder: readonly string[];
}

export const GAME_TABLE: GameTable = gameTable;

export interface GamesTabEntry {
  id: string;
  name: string;
  cover: string;
  ready: boolean;
}

const COVER_HOST = buildSetting("VITE_ZEPHION_COVER_HOST", "https://images.igdb.com").replace(/\/+$/, "");
const STEAM_IMAGE_HOST = buildSetting("VITE_ZEPHION_STEAM_IMAGE_HOST", "https://shared.akamai.steamstatic.com").replace(
  /\/+$/,
  "",
);

function cover(imageId: string): string {
  return `${COVER_HOST}/igdb/image/upload/t_cover_big/${imageId}.jpg`;
}

function steamLibraryCover(appId: string): string {
  return `${STEAM_IMAGE_HOST}/store_item_assets/steam/apps/${appId}/library_600x900.jpg`;
}

export const SUPPORTED_GAMES: readonly GameEntry[] = GAME_TABLE.games.map((game) => ({
  id: game.id,
  name: game.name,
  publisher: game.publisher,
  verification: game.verification,
  executable: game.executable,
  launchUrl: game.launchUrl,
  installPath: game.installPath,
  defaultCover: "igdb" in game.cover ? cover(game.cover.igdb) : steamLibraryCover(game.cover.steamLibrary),
  tier: game.tier,
}));

export const GAME_COVERS: Readonly<Record<string, string>> = Object.fromEntries(
  SUPPORTED_GAMES.map((game) => [game.id, game.defaultCover]),
);

export const GAMES_TAB_LIST: readonly GamesTabEntry[] = GAME_TABLE.gamesTabOrder.flatMap((id) => {
  const game = GAME_TABLE.games.find((entry) => entry.id === id);
  return game ? [{ id, name: game.name, cover: cover(game.gamesTabCover), ready: true }] : [];
});

export function coverFor(gameId: string): string {
  return GAME_COVERS[gameId] ?? GAME_COVERS.lol;
}

/** Hands the launcher URI to the page's location; the scheme's owner starts the game. */
export function launchGame(game: Pick<GameEntry, "launchUrl">): void {
  if (!game.launchUrl) return;
  try {
    window.location.href = game.launchUrl;
  } catch {
    // navigation refused: nothing to report
  }
}

export function isNativeHost(): boolean {
  return hostBridge() !== undefined;
}

/** A game query's reply as a list of ids; outside the host, on rejection or anything else, none. */
async function queryGameIds(command: string, args: object): Promise<string[]> {
  const host = hostBridge();
  if (!host) return [];
  try {
    const reply = await host.invoke(command, args);
    return Array.isArray(reply) ? (reply as string[]) : [];
  } catch {
    return [];
  }
}

export function scanInstalledGames(games: readonly GameEntry[] = SUPPORTED_GAMES): Promise<string[]> {
  return queryGameIds("scan_installed_games", {
    targets: games.map((game) => ({ id: game.id, path: game.installPath })),
  });
}

// The watcher reads the first id only; anything but a list means nothing is running.
export function detectRunningGames(games: readonly GameEntry[] = SUPPORTED_GAMES): Promise<string[]> {
  return queryGameIds("detect_running_games", {
    games: games.map((game) => ({ id: game.id, executable: game.executable })),
  });
}

export async function checkLeagueLiveGame(): Promise<LeagueLiveGame | null> {
  const host = hostBridge();
  if (!host) return null;
  try {
    const reply = await host.invoke("check_league_live_game");
    return reply && typeof reply === "object" ? (reply as LeagueLiveGame) : null;
  } catch {
    return null;
  }
}

/** A watch the host runs: `stop` ends it; `reportNext` asks for the next poll's answer even
 * when nothing has changed. */
export interface HostWatch {
  stop(): void;
  reportNext(): void;
}

const NO_WATCH: HostWatch = { stop: () => undefined, reportNext: () => undefined };

/** Listens to a host event, then asks the host to start the watch behind it; a rejected
 * request counts as `onFailure`. */
function hostWatch(
  event: string,
  start: [string, object],
  stopCommand: string,
  onPayload: (payload: unknown) => void,
  onFailure: () => void,
): HostWatch {
  const host = hostBridge();
  if (!host) return NO_WATCH;
  let stopped = false;
  let unlisten: Unlisten | null = null;
  const ask = () => {
    host.invoke(start[0], start[1]).catch(() => {
      if (!stopped) onFailure();
    });
  };
  host.listen(event, ({ payload }) => {
    if (!stopped) onPayload(payload);
  }).then(
    (off) => {
      if (stopped) return off();
      unlisten = off;
      ask();
    },
    () => {
      if (!stopped) onFailure();
    },
  );
  return {
    stop() {
      if (stopped) return;
      stopped = true;
      unlisten?.();
      host.invoke(stopCommand).catch(() => undefined);
    },
    reportNext() {
      if (!stopped && unlisten) ask();
    },
  };
}

/** The host polls for running games and calls `onRunning` with the ids (in catalogue order)
 * after its first poll and whenever they change. Anything but a list, or a refused watch,
 * counts as nothing running. Outside the host nothing happens. */
export function watchRunningGames(
  onRunning: (ids: string[]) => void,
  games: readonly GameEntry[] = SUPPORTED_GAMES,
): HostWatch {
  return hostWatch(
    "zephi_running_games",
    ["watch_running_games", { games: games.map((game) => ({ id: game.id, executable: game.executable })) }],
    "unwatch_running_games",
    (payload) => onRunning(Array.isArray(payload) ? payload.filter((id): id is string => typeof id === "string") : []),
    () => onRunning([]),
  );
}

/** While League's process runs the host asks its live-match interface and calls `onRecord`
 * with each new record; null once League has ended, or when the watch is refused. */
export function watchLeagueLiveGame(onRecord: (record: LeagueLiveGame | null) => void): HostWatch {
  const league = SUPPORTED_GAMES.find((game) => game.id === "lol");
  return hostWatch(
    "zephi_league_live_game",
    ["watch_league_live_game", { executable: league?.executable ?? "" }],
    "unwatch_league_live_game",
    (payload) => onRecord(payload && typeof payload === "object" ? (payload as LeagueLiveGame) : null),
    () => onRecord(null),
  );
}
