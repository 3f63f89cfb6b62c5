// The catalogue of supported games, their covers, the launch action and the native game queries.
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

const CS2_STORE_COVER = `${STEAM_IMAGE_HOST}/store_item_assets/steam/apps/730/library_600x900.jpg`;

export const SUPPORTED_GAMES: readonly GameEntry[] = [
  {
    id: "lol",
    name: "League of Legends",
    publisher: "Riot Games",
    verification: "Live Client Data API",
    executable: "League of Legends.exe",
    launchUrl: "riotclient://launch",
    installPath: "C:\\Riot Games\\League of Legends",
    defaultCover: cover("coc99o"),
    tier: "Tier A: Live Client Data",
  },
  {
    id: "cs2",
    name: "Counter-Strike 2",
    publisher: "Valve",
    verification: "Game State Integration",
    executable: "cs2.exe",
    launchUrl: "steam://rungameid/730",
    installPath: "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Counter-Strike Global Offensive",
    defaultCover: CS2_STORE_COVER,
    tier: "Tier A: Game State Integration",
  },
  {
    id: "valorant",
    name: "Valorant",
    publisher: "Riot Games",
    verification: "Vanguard Process Verification",
    executable: "VALORANT-Win64-Shipping.exe",
    launchUrl: "riotclient://launch",
    installPath: "C:\\Riot Games\\VALORANT",
    defaultCover: cover("cocqbp"),
    tier: "Tier A: Process Verification",
  },
  {
    id: "fortnite",
    name: "Fortnite",
    publisher: "Epic Games",
    verification: "EAC Process Telemetry",
    executable: "FortniteClient-Win64-Shipping.exe",
    launchUrl: "com.epicgames.launcher://apps/fn?action=launch",
    installPath: "C:\\Program Files\\Epic Games\\Fortnite",
    defaultCover: cover("cocxbi"),
    tier: "Tier A: Process Verification",
  },
  {
    id: "minecraft",
    name: "Minecraft",
    publisher: "Mojang",
    verification: "Process & Window State",
    executable: "javaw.exe",
    launchUrl: "minecraft://",
    installPath: "C:\\Program Files (x86)\\Minecraft Launcher",
    defaultCover: cover("co8fu7"),
    tier: "Tier B: Activity Evidence",
  },
  {
    id: "gtav",
    name: "GTA V",
    publisher: "Rockstar Games",
    verification: "Process & Window State",
    executable: "GTA5.exe",
    launchUrl: "steam://rungameid/271590",
    installPath: "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Grand Theft Auto V",
    defaultCover: cover("co2lbd"),
    tier: "Tier B: Activity Evidence",
  },
  {
    id: "apex",
    name: "Apex Legends",
    publisher: "Respawn",
    verification: "EAC Process Telemetry",
    executable: "r5apex.exe",
    launchUrl: "steam://rungameid/1172470",
    installPath: "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Apex Legends",
    defaultCover: cover("cocqh2"),
    tier: "Tier A: Process Verification",
  },
  {
    id: "rocketleague",
    name: "Rocket League",
    publisher: "Psyonix",
    verification: "Process Telemetry",
    executable: "RocketLeague.exe",
    launchUrl: "steam://rungameid/252950",
    installPath: "C:\\Program Files (x86)\\Steam\\steamapps\\common\\rocketleague",
    defaultCover: cover("cocyri"),
    tier: "Tier A: Process Verification",
  },
  {
    id: "wow",
    name: "World of Warcraft",
    publisher: "Blizzard",
    verification: "Activity verification",
    executable: "Wow.exe",
    launchUrl: "battlenet://launch/WoW",
    installPath: "C:\\Program Files (x86)\\World of Warcraft\\_retail_",
    defaultCover: cover("co1trz"),
    tier: "Tier B: Activity Evidence",
  },
  {
    id: "warframe",
    name: "Warframe",
    publisher: "Digital Extremes",
    verification: "Process & Window State",
    executable: "Warframe.x64.exe",
    launchUrl: "steam://rungameid/230410",
    installPath: "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Warframe",
    defaultCover: cover("cocytd"),
    tier: "Tier B: Process & Window State",
  },
];

export const GAME_COVERS: Readonly<Record<string, string>> = Object.fromEntries(
  SUPPORTED_GAMES.map((game) => [game.id, game.defaultCover]),
);

function gameName(id: string): string {
  return SUPPORTED_GAMES.find((game) => game.id === id)?.name ?? id;
}

const GAMES_TAB_COVERS: readonly [string, string][] = [
  ["lol", "coc99o"],
  ["cs2", "coaczd"],
  ["valorant", "co2mvt"],
  ["minecraft", "co1x7d"],
  ["fortnite", "co1w75"],
  ["gtav", "co1r7f"],
  ["rocketleague", "co1qbp"],
  ["apex", "co20au"],
  ["wow", "co2l7z"],
  ["warframe", "cocytd"],
];

export const GAMES_TAB_LIST: readonly GamesTabEntry[] = GAMES_TAB_COVERS.map(([id, imageId]) => ({
  id,
  name: gameName(id),
  cover: cover(imageId),
  ready: true,
}));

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
