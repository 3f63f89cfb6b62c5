// Helpers for the home and games screen tests: a drive map holding installed games, a
// process named like a game's executable, a recording URL handler, and a signed-in user.
import { spawn, type ChildProcess } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import PocketBase from "pocketbase";
import type { WebDriver } from "selenium-webdriver";
import { giveBalance, type RunningService } from "../testkit/service";
import { openMainView, sleep } from "./screens-support";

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

export interface TestUser {
  id: string;
  username: string;
  email: string;
  password: string;
}

let userCount = 0;

/** Signs a new user up through the public API, as a client would, and sets its balance. */
export async function newUser(service: RunningService, balance = 0): Promise<TestUser> {
  userCount += 1;
  const username = `player${process.pid}x${userCount}`;
  const email = `${username}@example.test`;
  const password = "correct-horse-9";
  const pb = new PocketBase(service.url);
  const created = await pb.collection("users").create({ username, email, password, passwordConfirm: password });
  if (balance !== 0) await giveBalance(service, created.id, balance);
  return { id: created.id, username, email, password };
}

/** Signs in from the page with the core's request, stores the reply as the SDK does, and opens the main view. */
export async function signInAndOpen(driver: WebDriver, user: TestUser, storage: Record<string, string> = {}) {
  const status = await driver.executeAsyncScript<number>(
    `const [identity, password, done] = arguments;
     fetch(window.__ZEPHION_HOST__.config.apiUrl + "/api/collections/users/auth-with-password", {
       method: "POST",
       headers: { "content-type": "application/json" },
       body: JSON.stringify({ identity, password }),
     })
       .then(async (res) => {
         const body = await res.json();
         if (res.ok) localStorage.setItem("pocketbase_auth", JSON.stringify({ token: body.token, record: body.record }));
         done(res.status);
       })
       .catch(() => done(0));`,
    user.email,
    user.password,
  );
  if (status !== 200) throw new Error(`sign-in from the page answered ${status}`);
  await openMainView(driver, storage);
}

/** Today's gameplay total as the play-session tracker stores it. */
export function todayEarnedStorage(amount: number): Record<string, string> {
  return {
    zephi_gameplay_cap_date: new Date().toISOString().slice(0, 10),
    zephi_today_gameplay_earned: String(amount),
  };
}

export async function settle(ms = 300): Promise<void> {
  await sleep(ms);
}
