// The machine the program scans and hands URLs to: drive maps holding installed games, a
// process named like a game's executable, and a recording URL handler.
import { spawn, type ChildProcess } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

/** The game table the program is built from (ids in catalogue order, the Games tab's order). */
export const GAME_TABLE: { games: { id: string }[]; gamesTabOrder: string[] } = JSON.parse(
  fs.readFileSync(path.join(import.meta.dirname, "../resources/games.json"), "utf8"),
);

export interface GameMachine {
  /** Program options and environment that point the scanner at this machine only. */
  args: string[];
  env: Record<string, string>;
  root: string;
}

/**
 * A Windows machine with Warframe (Steam library folder), League of Legends (Riot folder) and
 * Minecraft (launcher folder): found in that order, shown in catalogue order (lol, minecraft,
 * warframe). HOME, the XDG folders and the Wine prefix are empty, so nothing of this host is found.
 */
export function threeGameMachine(): GameMachine {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-games-"));
  const c = path.join(root, "c");
  for (const dir of [
    "Program Files (x86)/Steam/steamapps/common/Warframe",
    "Riot Games/League of Legends",
    "Program Files (x86)/Minecraft Launcher",
  ]) {
    fs.mkdirSync(path.join(c, dir), { recursive: true });
  }
  for (const d of ["d", "e", "f", "home", "wine", "config", "data"]) fs.mkdirSync(path.join(root, d), { recursive: true });
  // Steam's play records for its signed-in user: 412 h of Warframe, last played 3 days ago.
  const steam = path.join(c, "Program Files (x86)/Steam");
  fs.mkdirSync(path.join(steam, "config"), { recursive: true });
  fs.writeFileSync(
    path.join(steam, "config/loginusers.vdf"),
    `"users"\n{\n\t"76561198012345678"\n\t{\n\t\t"AccountName"\t\t"ana"\n\t\t"MostRecent"\t\t"1"\n\t}\n}\n`,
  );
  const lastPlayed = Math.floor(Date.now() / 1000) - 3 * 86_400;
  fs.mkdirSync(path.join(steam, "userdata/52079950/config"), { recursive: true });
  fs.writeFileSync(
    path.join(steam, "userdata/52079950/config/localconfig.vdf"),
    `"UserLocalConfigStore"\n{\n\t"Software"\n\t{\n\t\t"Valve"\n\t\t{\n\t\t\t"Steam"\n\t\t\t{\n` +
      `\t\t\t\t"apps"\n\t\t\t\t{\n\t\t\t\t\t"230410"\n\t\t\t\t\t{\n` +
      `\t\t\t\t\t\t"LastPlayed"\t\t"${lastPlayed}"\n\t\t\t\t\t\t"Playtime"\t\t"24720"\n` +
      `\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n`,
  );
  return {
    root,
    args: ["--drive", `C=${c}`, "--drive", `D=${path.join(root, "d")}`, "--drive", `E=${path.join(root, "e")}`, "--drive", `F=${path.join(root, "f")}`],
    env: {
      HOME: path.join(root, "home"),
      XDG_CONFIG_HOME: path.join(root, "config"),
      XDG_DATA_HOME: path.join(root, "data"),
      WINEPREFIX: path.join(root, "wine"),
      APPDATA: "",
      LOCALAPPDATA: "",
    },
  };
}

/** A Windows C: drive holding League of Legends, Fortnite and World of Warcraft folders. */
export function threeGameDrive(): { args: string[]; env: Record<string, string> } {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-drive-"));
  const c = path.join(root, "c");
  for (const folder of [
    ["Riot Games", "League of Legends"],
    ["Program Files", "Epic Games", "Fortnite"],
    ["Program Files (x86)", "World of Warcraft", "_retail_"],
  ]) {
    fs.mkdirSync(path.join(c, ...folder), { recursive: true });
  }
  // Empty home, XDG folders and Wine prefix, so that nothing of this host adds a game.
  const env: Record<string, string> = {};
  for (const [name, folder] of [
    ["HOME", "home"],
    ["XDG_CONFIG_HOME", "config"],
    ["XDG_DATA_HOME", "data"],
    ["WINEPREFIX", "wine"],
  ] as const) {
    env[name] = path.join(root, folder);
    fs.mkdirSync(env[name]);
  }
  return { args: ["--drive", `C=${c}`], env };
}

/** A stand-in for the system's URL handler that records what it was asked to open. */
export function recordingOpener(): { env: Record<string, string>; opened: () => string[] } {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-opener-"));
  const log = path.join(dir, "opened.txt");
  const script = path.join(dir, "opener.sh");
  fs.writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`, { mode: 0o755 });
  return {
    env: { ZEPHION_OPENER: script },
    opened: () => (fs.existsSync(log) ? fs.readFileSync(log, "utf8").split("\n").filter(Boolean) : []),
  };
}

/** A native process whose file name is the game's executable without ".exe" (a copy of sleep). */
export function fakeGameProcess(executable: string): { stop(): Promise<void> } {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-fakegame-"));
  const file = path.join(dir, executable.replace(/\.exe$/i, ""));
  fs.copyFileSync("/bin/sleep", file);
  fs.chmodSync(file, 0o755);
  const child: ChildProcess = spawn(file, ["600"], { stdio: "ignore" });
  return {
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        const gone = new Promise((r) => child.once("exit", r));
        child.kill("SIGTERM");
        await gone;
      }
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}
