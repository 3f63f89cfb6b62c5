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
import { appBinary, type RunningApp } from "../testkit/app";
import { LEAGUE_PORT } from "../testkit/league";
import { shot, useFixture } from "./fixture";
import { openMainView, press, questState, repo, sleep, until, visibleWindows, windowQuery as query } from "./screens-support";

const fx = useFixture({ service: false });
let app: RunningApp | undefined;
const cleanups: (() => void)[] = [];
afterEach(() => {
  for (const c of cleanups.splice(0)) c();
});

const visibility = (a: RunningApp) => a.driver.executeScript<string>("return document.visibilityState;");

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
    app = await fx.launch();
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
    app = await fx.launch();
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
    app = await fx.launch({ dataDir });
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
    app = await fx.launch({ dataDir });
    expect(visibleWindows(app.pid).length).toBe(1);
  });
});

describe("one instance per data directory", () => {
  it("a second launch with the same data directory shows the hidden window and ends at once", async () => {
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-twice-"));
    app = await fx.launch({ dataDir });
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
    app = await fx.launch();
    const otherDir = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-other-"));
    const other = launch(["--data-dir", otherDir]);
    expect(await until(() => visibleWindows(other.child.pid ?? -1).length === 1, 20_000)).toBe(true);
    expect(other.child.exitCode).toBe(null);
    expect(visibleWindows(app.pid).length).toBe(1);
    expect(await app.invoke("greet", { name: "1" })).toBe("Hello, 1! You've been greeted from C++!");
  });

  it("--invoke takes no part: it runs beside the window with the same data directory", async () => {
    app = await fx.launch();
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

function startWatcher(busAddress: string, script = "tray_watcher.py"): Watcher {
  // Debian's own interpreter, which has the GObject bindings (python3-gi).
  const child = spawn("/usr/bin/python3", [path.join(repo, "e2e", script)], {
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
    app = await fx.launch({ env: { DBUS_SESSION_BUS_ADDRESS: bus } });
    const item = (await watcher.next("registered")) as Record<string, unknown>;
    expect(item).toMatchObject({ Id: "zephion", Title: "Zephion", Status: "Active", IconName: "zephion" });
    expect(fs.existsSync(path.join(String(item.IconThemePath), "zephion.png"))).toBe(true);
    expect(await watcher.next("menu")).toEqual(["Show Zephion", "Quit Zephion"]);

    // A click on the icon itself brings the hidden window back.
    await hidden(app);
    watcher.send("activate");
    await watcher.next("activated");
    expect(await until(() => visibleWindows(app!.pid).length === 1)).toBe(true);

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
    app = await fx.launch({ env: { DBUS_SESSION_BUS_ADDRESS: bus } });
    expect(visibleWindows(app.pid).length).toBe(1);
    expect(await app.invoke("greet", { name: "T" })).toBe("Hello, T! You've been greeted from C++!");
  });
});

describe("Close with the tray choice", () => {
  const closeButton = '[data-window-controls] button[aria-label="Close"]';
  it.each([
    ["a tray host shows the icon", true],
    ["no tray host runs", false],
  ])("where %s, the window goes to the tray or is minimised", async (_, withHost) => {
    const bus = await privateBus();
    if (withHost) await startWatcher(bus).next("ready");
    app = await fx.launch({ env: { DBUS_SESSION_BUS_ADDRESS: bus } });
    await openMainView(app.driver);
    // The tray host's answer arrives over the bus shortly after start.
    await sleep(1000);
    await press(app.driver, closeButton);
    expect(await until(() => visibleWindows(app!.pid).length === 0)).toBe(true);
    expect(await query(app, "is_visible")).toBe(withHost ? false : true);
    expect(await query(app, "is_minimized")).toBe(!withHost);
    expect(app.isAlive()).toBe(true);
  });
});

describe("open on startup", () => {
  const entryOf = (a: RunningApp) => path.join(a.dataDir, "xdg-config", "autostart", "com.zephi.desktop.desktop");
  const execOf = (file: string) =>
    /^Exec=(.*)$/m
      .exec(fs.readFileSync(file, "utf8"))?.[1]
      ?.split(" ")
      .filter(Boolean) ?? [];
  const toggle = (a: RunningApp, key: string) =>
    a.driver.executeScript(`document.querySelector("#setting-${key}").click();`);

  it("the switches write and remove the autostart entry, which starts the program minimised", async () => {
    app = await fx.launch();
    await openMainView(app.driver);
    const entry = entryOf(app);
    // On by default once the onboarding is done; the window opens normally.
    expect(await until(() => fs.existsSync(entry))).toBe(true);
    expect(execOf(entry)).toEqual([fs.realpathSync(appBinary())]);

    await press(app.driver, '[data-sidenav] button[aria-label="Settings"]');
    await press(app.driver, "#settings-tab-general");
    await toggle(app, "start_minimized");
    expect(await until(() => execOf(entry).includes("--minimized"))).toBe(true);
    await toggle(app, "launch_on_startup");
    expect(await until(() => !fs.existsSync(entry))).toBe(true);
    await toggle(app, "launch_on_startup");
    expect(await until(() => fs.existsSync(entry))).toBe(true);
    const argv = execOf(entry);
    expect(argv).toEqual([fs.realpathSync(appBinary()), "--minimized"]);

    // What the desktop runs at sign-in: no window shown, one minimised.
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-autostart-"));
    const started = launch(argv.slice(1), { ZEPHION_DATA_DIR: dataDir });
    const pid = started.child.pid ?? -1;
    const windows = () => {
      try {
        return execFileSync("xdotool", ["search", "--pid", String(pid), "--name", "Zephion"], { encoding: "utf8" })
          .split("\n")
          .filter(Boolean);
      } catch {
        return [];
      }
    };
    const iconic = () =>
      windows().some((w) => /Iconic/.test(execFileSync("xprop", ["-id", w, "WM_STATE"], { encoding: "utf8" })));
    expect(await until(iconic, 15_000)).toBe(true);
    expect(visibleWindows(pid)).toEqual([]);
    expect(started.child.exitCode).toBe(null);
  });
});

describe("log", () => {
  it("the host and the page write to one file in the state folder", async () => {
    app = await fx.launch();
    await openMainView(app.driver);
    const file = path.join(app.dataDir, "xdg-state", "zephion", "zephion.log");
    const log = () => (fs.existsSync(file) ? fs.readFileSync(file, "utf8") : "");
    expect(await until(() => log().includes("[page:app] Zephion Desktop booted"))).toBe(true);
    expect(log()).toMatch(/^\d{4}-\d\d-\d\dT[\d:.]+Z INFO \[host\] Zephion \d+\.\d+\.\d+ started/m);
    // The engine's cache is a cache: out of the data folder.
    expect(fs.existsSync(path.join(app.dataDir, "xdg-cache", "zephion", "webkit"))).toBe(true);
  });
});

describe("desktop identity", () => {
  it("the window names the desktop entry as its class, so docks and shells can match it", async () => {
    app = await fx.launch();
    const [win] = visibleWindows(app.pid);
    const wmClass = execFileSync("xprop", ["-id", win!, "WM_CLASS"], { encoding: "utf8" });
    expect(wmClass).toContain('"com.zephi.desktop"');
    expect(fs.readFileSync(path.join(repo, "resources", "com.zephi.desktop.desktop"), "utf8")).toMatch(
      /^StartupWMClass=com\.zephi\.desktop$/m,
    );
  });
});

describe("desktop notifications", () => {
  it("a quest done is shown, the earnings summary is not while its switch is off, and a click opens Quests", async () => {
    const bus = await privateBus();
    const service = startWatcher(bus, "notification_service.py");
    await service.next("ready");
    app = await fx.launch({ env: { DBUS_SESSION_BUS_ADDRESS: bus } });
    await openMainView(app.driver, { zephi_setting_notify_zc_earned: "false" });
    await app.driver.executeScript(
      `const quests = arguments[0];
       window.dispatchEvent(new CustomEvent("zephi_session_stopped", { detail: { gameId: "cs2",
         gameName: "Counter-Strike 2", minutesPlayed: 20, coinsEarned: 0.4, isActive: false } }));
       window.dispatchEvent(new CustomEvent("zephi_quests_updated", { detail: quests }));`,
      JSON.parse(questState({ play15: true })),
    );
    const shown = (await service.next("notify")) as { id: number; summary: string; body: string; hints: Record<string, unknown> };
    expect(shown).toMatchObject({
      summary: "Quest completed",
      body: "Warmup (Play 15 mins): your ZC are in your balance.",
      hints: { "desktop-entry": "com.zephi.desktop", "sound-name": "message-new-instant" },
    });
    await expect(service.next("notify", 1500)).rejects.toThrow(/saw no notify/);

    // Switched on, it is sent; this service reads markup, so a game's name stays text.
    await app.driver.executeScript(
      `localStorage.setItem("zephi_setting_notify_zc_earned", "true");
       window.dispatchEvent(new CustomEvent("zephi_session_stopped", { detail: { gameId: "x",
         gameName: "<b>Rock & Roll</b>", minutesPlayed: 20, coinsEarned: 0.4, isActive: false } }));`,
    );
    expect(await service.next("notify")).toMatchObject({
      summary: "ZephiCoins earned",
      body: "You earned 0.40 ZC in 20 min of &lt;b&gt;Rock &amp; Roll&lt;/b&gt;.",
    });

    await query(app, "minimize");
    service.send(`click ${shown.id}`);
    await service.next("clicked");
    expect(await until(() => visibleWindows(app!.pid).length === 1)).toBe(true);
    expect(
      await until(() => app!.driver.executeScript<boolean>(`return !!document.querySelector('[data-tab="quests"][aria-current="page"]')`)),
    ).toBe(true);
    await shot(app, "notification-opened-quests.png");
  });
});
