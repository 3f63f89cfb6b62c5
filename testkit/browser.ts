// Debian's chromium driven by chromedriver, for end-to-end tests where a browser is the peer
// (the browser sign-in). `launcher` is a program to set as ZEPHION_OPENER: it hands each URL
// the program opens to this browser's session and records it.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Capabilities, type WebDriver } from "selenium-webdriver";
import { startDriverSession } from "./webdriver";

export interface RunningBrowser {
  driver: WebDriver;
  /** A program taking one URL argument that makes the browser open it. */
  launcher: string;
  /** The URLs the launcher was given, in order. */
  opened(): string[];
  /** How many of them the browser has finished loading. */
  loaded(): number;
  quit(): Promise<void>;
}

export function chromiumBinary(): string {
  return process.env.ZEPHION_CHROMIUM ?? "/usr/bin/chromium";
}

export function chromedriverBinary(): string {
  return process.env.ZEPHION_CHROMEDRIVER ?? "/usr/bin/chromedriver";
}

function lines(file: string): string[] {
  return fs.existsSync(file) ? fs.readFileSync(file, "utf8").split("\n").filter(Boolean) : [];
}

export async function startBrowser(): Promise<RunningBrowser> {
  for (const bin of [chromiumBinary(), chromedriverBinary()]) {
    if (!fs.existsSync(bin)) throw new Error(`${bin} is missing (apt-get install chromium chromium-driver)`);
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-browser-"));
  const caps = new Capabilities();
  caps.setBrowserName("chrome");
  caps.set("goog:chromeOptions", {
    binary: chromiumBinary(),
    // No sandbox: the tests may run as root inside a network namespace.
    args: [
      "--headless=new",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-dev-shm-usage",
      "--no-first-run",
      "--no-default-browser-check",
      "--window-size=900,760",
      `--user-data-dir=${path.join(dir, "profile")}`,
    ],
  });
  const { driver, server, stop: stopDriver } = await startDriverSession(
    chromedriverBinary(),
    caps,
    "chromium under chromedriver",
  );
  const sessionId = (await driver.getSession()).getId();

  const log = path.join(dir, "opened.txt");
  const done = path.join(dir, "loaded.txt");
  const launcher = path.join(dir, "open-in-chromium.mjs");
  fs.writeFileSync(
    launcher,
    `#!${process.execPath}
import { appendFileSync } from "node:fs";
const url = process.argv[2] ?? "";
appendFileSync(${JSON.stringify(log)}, url + "\\n");
await fetch(${JSON.stringify(`${server}/session/${sessionId}/url`)}, {
  method: "POST",
  headers: { "content-type": "application/json" },
  body: JSON.stringify({ url }),
}).catch(() => {});
appendFileSync(${JSON.stringify(done)}, url + "\\n");
`,
    { mode: 0o755 },
  );

  return {
    driver,
    launcher,
    opened: () => lines(log),
    loaded: () => lines(done).length,
    async quit() {
      try {
        await driver.quit();
      } catch {
        // already gone
      }
      stopDriver();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}
