// The program in the background: the page learns when its window is out of sight, a second
// launch brings the window back instead of starting a second watcher, and the tray icon is
// a way back to a hidden window.
import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { afterEach, describe, expect, it } from "vitest";
import { appBinary, startApp, type RunningApp } from "../testkit/app";
import { LEAGUE_PORT } from "../testkit/league";
import { repo, sleep, until } from "./screens-support";

let app: RunningApp | undefined;
const cleanups: (() => void)[] = [];
afterEach(async () => {
  await app?.quit();
  app = undefined;
  for (const c of cleanups.splice(0)) c();
});

const query = (a: RunningApp, op: string) => a.invoke(`plugin:window|${op}`, { label: "main" });
const visibility = (a: RunningApp) => a.driver.executeScript<string>("return document.visibilityState;");

function visibleWindows(pid: number): string[] {
  try {
    return execFileSync("xdotool", ["search", "--onlyvisible", "--pid", String(pid)], { encoding: "utf8" })
      .split("\n")
      .filter(Boolean);
  } catch {
    return [];
  }
}

function launch(args: string[], env: Record<string, string> = {}): { child: ChildProcess; exited: Promise<number | null> } {
  const child = spawn(appBinary(), args, { env: { ...process.env, ...env }, stdio: "ignore" });
  cleanups.push(() => {
    if (child.exitCode === null && child.signalCode === null) child.kill("SIGKILL");
  });
  const exited = new Promise<number | null>((resolve) => child.once("exit", (code) => resolve(code)));
  return { child, exited };
}

async function hidden(a: RunningApp): Promise<void> {
  await query(a, "hide");
  expect(await until(() => visibleWindows(a.pid).length === 0)).toBe(true);
}

describe("visibility", () => {
  it("the page is told when the window is hidden or minimised, and when it is back", async () => {
    app = await startApp();
    expect(await visibility(app)).toBe("visible");
    await hidden(app);
    expect(await until(async () => (await visibility(app!)) === "hidden")).toBe(true);
    await query(app, "show");
    expect(await until(async () => (await visibility(app!)) === "visible")).toBe(true);
    await query(app, "minimize");
    expect(await until(async () => (await visibility(app!)) === "hidden")).toBe(true);
    await query(app, "unminimize");
    expect(await until(async () => (await visibility(app!)) === "visible")).toBe(true);
  });
});

const hasRenderNode = () => {
  try {
    return fs.readdirSync("/dev/dri").some((name) => name.startsWith("renderD"));
  } catch {
    return false;
  }
};

describe("memory", () => {
  // Mesa's software driver brings LLVM with it; only the page's process may need it. (The
  // GL dispatch libraries are linked by the engine and stay; they load no driver.)
  it.skipIf(hasRenderNode())("without a GPU render node the window's process maps no GL driver", async () => {
    app = await startApp();
    expect(await visibility(app)).toBe("visible");
    const libraries = fs
      .readFileSync(`/proc/${app.pid}/maps`, "utf8")
      .split("\n")
      .map((line) => line.split(/\s+/)[5] ?? "")
      .filter((file) => /^lib(LLVM|GLX_mesa|EGL_mesa)|_dri\.so$/.test(path.basename(file)));
    expect([...new Set(libraries)]).toEqual([]);
  });
});

describe("closing", () => {
  it("ends the process within a second while a command is still running, and the next launch opens a window", async () => {
    // A League interface that accepts and never answers: each check waits out its 1.5 s, and
    // five of them are queued in their lane.
    const silent = net.createServer(() => undefined);
    await new Promise<void>((resolve, reject) => {
      silent.once("error", reject);
      silent.listen(LEAGUE_PORT, "127.0.0.1", () => resolve());
    });
    cleanups.push(() => silent.close());
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-close-"));
    app = await startApp({ dataDir });
    const pid = app.pid;
    await app.driver
      .executeScript(
        "for (let i = 0; i < 5; i++) window.__ZEPHION_HOST__.invoke('check_league_live_game', {});" +
          "setTimeout(() => window.__ZEPHION_HOST__.invoke('plugin:window|close'), 300);",
      )
      .catch(() => undefined);
    const closed = Date.now();
    expect(await until(() => !fs.existsSync(`/proc/${pid}`) || !app!.isAlive(), 10_000)).toBe(true);
    expect(Date.now() - closed).toBeLessThan(2500);
    await app.quit();
    app = await startApp({ dataDir });
    expect(visibleWindows(app.pid).length).toBe(1);
  });
});

describe("one instance per data directory", () => {
  it("a second launch with the same data directory shows the hidden window and ends at once", async () => {
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-twice-"));
    app = await startApp({ dataDir });
    await hidden(app);
    const started = Date.now();
    const second = launch(["--data-dir", dataDir]);
    const code = await Promise.race([second.exited, sleep(5000).then(() => "still running")]);
    expect(code).toBe(0);
    expect(Date.now() - started).toBeLessThan(1000);
    expect(await until(() => visibleWindows(app!.pid).length === 1)).toBe(true);
    expect(await until(async () => (await visibility(app!)) === "visible")).toBe(true);
    expect(app.isAlive()).toBe(true);
  });

  it("a launch with another data directory is an instance of its own", async () => {
    app = await startApp();
    const otherDir = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-other-"));
    const other = launch(["--data-dir", otherDir]);
    expect(await until(() => visibleWindows(other.child.pid ?? -1).length === 1, 20_000)).toBe(true);
    expect(other.child.exitCode).toBe(null);
    expect(visibleWindows(app.pid).length).toBe(1);
    expect(await app.invoke("greet", { name: "1" })).toBe("Hello, 1! You've been greeted from C++!");
  });

  it("--invoke takes no part: it runs beside the window with the same data directory", async () => {
    app = await startApp();
    const out = execFileSync(appBinary(), ["--data-dir", app.dataDir, "--invoke", "greet", '{"name":"B"}'], {
      encoding: "utf8",
    });
    expect(out.trim()).toBe('"Hello, B! You\'ve been greeted from C++!"');
  });
});

// A private session bus with a StatusNotifierWatcher of the test's own.
async function privateBus(): Promise<string> {
  const daemon = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], {
    stdio: ["ignore", "pipe", "ignore"],
  });
  cleanups.push(() => daemon.kill("SIGTERM"));
  const line = await new Promise<string>((resolve, reject) => {
    const rl = readline.createInterface({ input: daemon.stdout! });
    rl.once("line", resolve);
    daemon.once("exit", () => reject(new Error("dbus-daemon ended")));
  });
  return line.trim();
}

interface Watcher {
  next(key: string, timeoutMs?: number): Promise<unknown>;
  send(line: string): void;
}

function startWatcher(busAddress: string): Watcher {
  // Debian's own interpreter, which has the GObject bindings (python3-gi).
  const child = spawn("/usr/bin/python3", [path.join(repo, "e2e", "tray_watcher.py")], {
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: busAddress },
    stdio: ["pipe", "pipe", "inherit"],
  });
  cleanups.push(() => child.kill("SIGTERM"));
  const seen: Record<string, unknown>[] = [];
  readline.createInterface({ input: child.stdout! }).on("line", (l) => seen.push(JSON.parse(l)));
  return {
    async next(key, timeoutMs = 15_000) {
      const found = await until(() => seen.find((m) => key in m), timeoutMs);
      if (!found) throw new Error(`the watcher saw no ${key}: ${JSON.stringify(seen)}`);
      seen.splice(seen.indexOf(found), 1);
      return found[key];
    },
    send(line) {
      child.stdin!.write(line + "\n");
    },
  };
}

describe("tray icon", () => {
  it("registers with the watcher, and its menu shows the hidden window and quits", async () => {
    const bus = await privateBus();
    const watcher = startWatcher(bus);
    await watcher.next("ready");
    app = await startApp({ env: { DBUS_SESSION_BUS_ADDRESS: bus } });
    const item = (await watcher.next("registered")) as Record<string, unknown>;
    expect(item).toMatchObject({ Id: "zephion", Title: "Zephion", Status: "Active", IconName: "zephion" });
    expect(fs.existsSync(path.join(String(item.IconThemePath), "zephion.png"))).toBe(true);
    expect(await watcher.next("menu")).toEqual(["Show Zephion", "Quit Zephion"]);

    await query(app, "minimize");
    await hidden(app);
    watcher.send("click Show Zephion");
    await watcher.next("clicked");
    expect(await until(() => visibleWindows(app!.pid).length === 1)).toBe(true);
    expect(await query(app, "is_minimized")).toBe(false);

    watcher.send("click Quit Zephion");
    await watcher.next("clicked");
    expect(await until(() => !app!.isAlive(), 10_000)).toBe(true);
  });

  it("without a tray host the program runs as before", async () => {
    const bus = await privateBus(); // a bus, but no watcher on it
    app = await startApp({ env: { DBUS_SESSION_BUS_ADDRESS: bus } });
    expect(visibleWindows(app.pid).length).toBe(1);
    expect(await app.invoke("greet", { name: "T" })).toBe("Hello, T! You've been greeted from C++!");
  });
});
