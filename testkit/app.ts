// Starts the real program under the current DISPLAY through WebKitWebDriver, for end-to-end
// tests. The program runs with --automation and its own data folder.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Capabilities, type WebDriver } from "selenium-webdriver";
import { sleep, waitFor } from "./wait";
import { startDriverSession } from "./webdriver";

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

export interface StartAppOptions {
  args?: string[];
  env?: Record<string, string>;
  dataDir?: string;
}

export interface RunningApp {
  driver: WebDriver;
  pid: number;
  dataDir: string;
  invoke(command: string, args?: object): Promise<unknown>;
  screenshot(file: string): Promise<void>;
  isAlive(): boolean;
  quit(): Promise<void>;
}

export function appBinary(): string {
  return process.env.ZEPHION_BIN ?? path.join(repoRoot, "build", "zephion");
}

// Process state letter from /proc, or undefined when the process is gone.
function processState(pid: number): string | undefined {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2).split(" ")[0];
  } catch {
    return undefined;
  }
}

// The program that the driver started: a descendant of the driver running our binary.
function findProgramPid(driverPid: number, binary: string): number | undefined {
  const target = fs.realpathSync(binary);
  const parents = new Map<number, number>();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(entry), Number(fields[1]));
    } catch {
      // gone meanwhile
    }
  }
  for (const [pid] of parents) {
    let p: number | undefined = pid;
    let descends = false;
    for (let depth = 0; p && depth < 6; depth++) {
      p = parents.get(p);
      if (p === driverPid) {
        descends = true;
        break;
      }
    }
    if (!descends) continue;
    try {
      if (fs.realpathSync(`/proc/${pid}/exe`) === target) return pid;
    } catch {
      // not ours to read, or gone
    }
  }
  return undefined;
}

export async function startApp(opts: StartAppOptions = {}): Promise<RunningApp> {
  const binary = appBinary();
  if (!fs.existsSync(binary)) throw new Error(`program not built: ${binary}`);
  const dataDir = opts.dataDir ?? fs.mkdtempSync(path.join(os.tmpdir(), "zephion-app-"));
  // The program's desktop files (autostart entry, configuration, log, cache) stay inside the
  // test's own folder unless the test names them.
  const desktopDirs = {
    XDG_CONFIG_HOME: path.join(dataDir, "xdg-config"),
    XDG_STATE_HOME: path.join(dataDir, "xdg-state"),
    XDG_CACHE_HOME: path.join(dataDir, "xdg-cache"),
  };
  const caps = new Capabilities();
  caps.setBrowserName("zephion");
  caps.set("webkitgtk:browserOptions", {
    binary,
    args: ["--automation", "--data-dir", dataDir, ...(opts.args ?? [])],
  });
  const session = await startDriverSession("WebKitWebDriver", caps, "the program under WebKitWebDriver", {
    ...process.env,
    ...desktopDirs,
    ...opts.env,
  });
  const { driver, stop: stopDriver } = session;

  const pid = await waitFor(() => findProgramPid(session.pid, binary), 10_000, "the program's process");
  await driver.manage().setTimeouts({ script: 60_000 });
  await waitFor(
    () =>
      driver.executeScript<boolean>(
        "return document.readyState === 'complete' && typeof window.__ZEPHION_HOST__ === 'object';",
      ),
    30_000,
    "the page to load",
  );

  const isAlive = () => {
    const state = processState(pid);
    return state !== undefined && state !== "Z" && state !== "X";
  };

  return {
    driver,
    pid,
    dataDir,
    async invoke(command: string, args: object = {}): Promise<unknown> {
      const reply = await driver.executeAsyncScript<{ ok?: unknown; err?: unknown }>(
        `const [command, args, done] = arguments;
         window.__ZEPHION_HOST__.invoke(command, args).then(
           (value) => done({ ok: value === undefined ? null : value }),
           (error) => done({ err: error === undefined ? null : error }));`,
        command,
        args,
      );
      if (Object.prototype.hasOwnProperty.call(reply, "err")) throw reply.err;
      return reply.ok;
    },
    async screenshot(file: string): Promise<void> {
      // The engine's shared-memory renderer (machines without a GPU) answers a screenshot
      // with its next frame, and an idle page draws none: keep one pixel changing meanwhile.
      await driver.executeScript(`
        const dot = document.createElement("div");
        dot.id = "__zephion_frame_kick";
        dot.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;opacity:0.01;pointer-events:none;z-index:-1";
        document.documentElement.appendChild(dot);
        let n = 0;
        const step = () => {
          if (!dot.isConnected || n > 600) return dot.remove();
          dot.style.transform = "translateX(" + (n++ % 2) + "px)";
          requestAnimationFrame(step);
        };
        requestAnimationFrame(step);`);
      let png: string;
      try {
        png = await driver.takeScreenshot();
      } finally {
        await driver
          .executeScript("document.getElementById('__zephion_frame_kick')?.remove();")
          .catch(() => undefined);
      }
      fs.mkdirSync(path.dirname(file), { recursive: true });
      fs.writeFileSync(file, Buffer.from(png, "base64"));
    },
    isAlive,
    async quit(): Promise<void> {
      try {
        await driver.quit();
      } catch {
        // the program may already have ended
      }
      stopDriver();
      for (let i = 0; i < 50 && isAlive(); i++) await sleep(100);
      if (isAlive()) process.kill(pid, "SIGKILL");
    },
  };
}
