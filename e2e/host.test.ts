// The real program under Xvfb, driven through WebKitWebDriver: the embedded page, the command
// bridge as the page sees it, permissions, navigation safety, window limits and persistence.
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { appBinary, type RunningApp } from "../testkit/app";
import { startService } from "../testkit/service";
import { shot, useFixture } from "./fixture";
import { recordingOpener } from "./games-support";
import { repo as repoRoot, sleep, until, visibleWindows } from "./screens-support";

const fx = useFixture({ service: false });
let app: RunningApp | undefined;

async function rejection(p: Promise<unknown>): Promise<unknown> {
  try {
    await p;
  } catch (e) {
    return e;
  }
  throw new Error("expected the call to be rejected");
}

describe("the embedded page", () => {
  it("loads from the embedded assets with the host object and its settings", async () => {
    app = await fx.launch({ args: ["--api-url", "http://127.0.0.1:9", "--site-url", "http://site.test"] });
    expect(await app.driver.getTitle()).toBe("Zephion - Play & Earn");
    const page = await app.driver.executeAsyncScript<Record<string, unknown>>(`
      const done = arguments[arguments.length - 1];
      (async () => {
        const logo = await fetch('/logo.png');
        const missing = await fetch('/no-such-file.js');
        done({
          href: location.href,
          lang: document.documentElement.lang,
          theme: document.documentElement.dataset.theme,
          icon: document.querySelector('link[rel=icon]')?.getAttribute('href'),
          config: window.__ZEPHION_HOST__.config,
          logoStatus: logo.status,
          logoType: logo.headers.get('content-type'),
          logoSize: (await logo.arrayBuffer()).byteLength,
          missingStatus: missing.status,
        });
      })().catch((e) => done({ error: String(e) }));`);
    expect(page.href).toMatch(/^zephion:\/\/app\//);
    expect(page.lang).toBe("en");
    expect(page.icon).toBe("/logo.png");
    expect(page.config).toEqual({
      apiUrl: "http://127.0.0.1:9",
      webUrl: "http://127.0.0.1:9",
      siteUrl: "http://site.test",
      version: "0.1.7",
      os: expect.any(String),
      logLevel: "info",
    });
    expect(page.logoStatus).toBe(200);
    expect(page.logoType).toBe("image/png");
    expect(page.logoSize).toBe(fs.statSync(path.join(repoRoot, "web", "public", "logo.png")).size);
    expect(page.missingStatus).toBe(404);
    await shot(app, "host-first-screen.png");
  });

  it("reloads in place and still serves screenshots afterwards", async () => {
    // CPU-only rendering modes of the engine stall screenshots after a reload.
    app = await fx.launch();
    await app.driver.executeScript("sessionStorage.setItem('probe', '1'); location.reload();");
    await until(() => app!.driver.executeScript<boolean>("return document.readyState === 'complete';"));
    expect(await app.driver.getCurrentUrl()).toMatch(/^zephion:\/\/app\//);
    const file = path.join(os.tmpdir(), `zephion-reload-${process.pid}.png`);
    await Promise.race([
      app.screenshot(file),
      sleep(15_000).then(() => {
        throw new Error("screenshot after reload did not finish");
      }),
    ]);
    expect(fs.statSync(file).size).toBeGreaterThan(1000);
    fs.rmSync(file);
  });

  it("removes the preloader shortly after the first render", async () => {
    app = await fx.launch();
    const gone = await until(
      () => app!.driver.executeScript<boolean>("return !document.getElementById('zephion-preloader');"),
      5000,
    );
    expect(gone).toBe(true);
  });
});

describe("the backend from the page", () => {
  it("reaches the local service over plain HTTP on the loopback from the app's origin", async () => {
    const service = await startService();
    try {
      app = await fx.launch({ args: ["--api-url", service.url] });
      const reply = await app.driver.executeAsyncScript<{ status?: number; error?: string }>(`
        const done = arguments[arguments.length - 1];
        fetch(window.__ZEPHION_HOST__.config.apiUrl + '/api/health')
          .then((r) => done({ status: r.status }), (e) => done({ error: String(e) }));`);
      expect(reply).toEqual({ status: 200 });
    } finally {
      await service.stop();
    }
  });
});

describe("page calls", () => {
  it("answers commands, refuses unknown ones and reports argument errors", async () => {
    app = await fx.launch();
    expect(await app.invoke("greet", { name: "Ada" })).toBe("Hello, Ada! You've been greeted from C++!");
    expect(await rejection(app.invoke("no_such_command", {}))).toBe("Command no_such_command not found");
    expect(await rejection(app.invoke("greet", {}))).toBe(
      "invalid args `name` for command `greet`: command greet missing required key name",
    );
    expect(await app.invoke("detect_running_games", { games: [] })).toEqual([]);
    expect(await app.invoke("cancel_auth_listener")).toBeNull();
  });

  it("refuses window operations outside the table and non-web URLs for the opener", async () => {
    const opener = recordingOpener();
    app = await fx.launch({ env: opener.env });
    const refusedTop = await rejection(app.invoke("plugin:window|set_always_on_top", { value: true }));
    expect(typeof refusedTop).toBe("string");
    const refusedFile = await rejection(app.invoke("plugin:opener|open_url", { url: "file:///etc/passwd" }));
    expect(typeof refusedFile).toBe("string");
    expect(typeof (await rejection(app.invoke("plugin:webview|create_webview_window", {})))).toBe("string");
    expect(await app.invoke("plugin:window|is_maximized")).toBe(false);
    expect(await app.invoke("plugin:opener|open_url", { url: "https://example.test/plans" })).toBeNull();
    expect(await until(() => opener.opened().length > 0)).toBe(true);
    expect(opener.opened()).toEqual(["https://example.test/plans"]);
  });

  it("answers every page call with a wrong type instead of ending the host", async () => {
    app = await fx.launch();
    const refused = await app.driver.executeAsyncScript<unknown[]>(`
      const done = arguments[arguments.length - 1];
      const host = window.__ZEPHION_HOST__;
      const settle = (p) => p.then((v) => ['ok', v], (e) => ['err', e]);
      (async () => {
        const out = [];
        out.push(await settle(host.invoke('plugin:opener|reveal_item_in_dir', { path: 5 })));
        out.push(await settle(host.invoke('plugin:opener|open_url', { url: 5 })));
        out.push(await settle(host.invoke('plugin:window|start_resize_dragging', { value: [] })));
        out.push(await settle(host.invoke('plugin:event|emit', { event: {} })));
        out.push(await settle(host.invoke('plugin:opener|reveal_item_in_dir', 7)));
        // A message posted past the host object, with a call token that is not a string.
        const post = window.webkit.messageHandlers.zephionHost;
        out.push(await settle(post.postMessage(JSON.stringify({ token: 5, command: 'greet', args: {} }))));
        done(out);
      })().catch((e) => done(['error', String(e)]));`);
    expect(refused).toEqual([
      ["err", "invalid args `path` for command `reveal_item_in_dir`: invalid type: integer `5`, expected a string"],
      ["err", "invalid args `url` for command `open_url`: invalid type: integer `5`, expected a string"],
      ["err", "invalid args `value` for command `start_resize_dragging`: invalid type: sequence, expected a string"],
      ["err", "invalid args `event` for command `emit`: invalid type: map, expected a string"],
      ["err", "invalid args `path` for command `reveal_item_in_dir`: command reveal_item_in_dir missing required key path"],
      ["ok", JSON.stringify({ err: "malformed call" })],
    ]);
    expect(app.isAlive()).toBe(true);
    expect(await app.invoke("greet", { name: "still here" })).toBe("Hello, still here! You've been greeted from C++!");
  });

  it("refuses arguments nested deeper than 128 levels", async () => {
    app = await fx.launch();
    const replies = await app.driver.executeAsyncScript<unknown[]>(`
      const done = arguments[arguments.length - 1];
      const nested = (levels) => { let v = []; for (let i = 1; i < levels; i++) v = [v]; return v; };
      const settle = (p) => p.then((v) => ['ok', v], (e) => ['err', e]);
      const host = window.__ZEPHION_HOST__;
      (async () => done([
        await settle(host.invoke('greet', { name: nested(127) })),
        await settle(host.invoke('greet', { name: nested(128) })),
        await settle(host.invoke('plugin:event|emit', { event: 'zephi_x', payload: nested(5000) })),
      ]))().catch((e) => done(['error', String(e)]));`);
    expect(replies).toEqual([
      ["err", "invalid args `name` for command `greet`: invalid type: sequence, expected a string"],
      ["err", "malformed call"],
      ["err", "malformed call"],
    ]);
    expect(app.isAlive()).toBe(true);
  });

  it("answers the granted app, path, webview and window queries", async () => {
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-paths-"));
    app = await fx.launch({ dataDir });
    expect(await app.invoke("plugin:app|name")).toBe("Zephion");
    expect(await app.invoke("plugin:app|identifier")).toBe("com.zephi.desktop");
    expect(await app.invoke("plugin:app|version")).toBe("0.1.7");
    expect(await app.invoke("plugin:path|resolve_directory", { directory: 14 })).toBe(dataDir);
    expect(await app.invoke("plugin:path|join", { paths: ["/a", "b", "../c"] })).toBe("/a/c");
    expect(await app.invoke("plugin:webview|get_all_webviews")).toEqual([{ label: "main", windowLabel: "main" }]);
    expect(await app.invoke("plugin:window|is_fullscreen")).toBe(false);
    const outer = (await app.invoke("plugin:window|outer_size")) as { width: number; height: number };
    expect(outer.width).toBeGreaterThanOrEqual(1024);
    expect(outer.height).toBeGreaterThanOrEqual(680);
    const image = await app.invoke("plugin:image|new", { rgba: [1, 2, 3, 4], width: 1, height: 1 });
    expect(await app.invoke("plugin:image|size", { rid: image })).toEqual({ width: 1, height: 1 });
    expect(await app.invoke("plugin:resources|close", { rid: image })).toBeNull();
  });

  it("delivers host events to page listeners until they unlisten", async () => {
    app = await fx.launch();
    const seen = await app.driver.executeAsyncScript<unknown[]>(`
      const done = arguments[arguments.length - 1];
      (async () => {
        const got = [];
        const host = window.__ZEPHION_HOST__;
        const unlisten = await host.listen('zephi_probe', (e) => got.push(e.payload));
        await host.invoke('plugin:event|emit', { event: 'zephi_probe', payload: { n: 1 } });
        await new Promise((r) => setTimeout(r, 300));
        unlisten();
        await host.invoke('plugin:event|emit', { event: 'zephi_probe', payload: { n: 2 } });
        await new Promise((r) => setTimeout(r, 300));
        done(got);
      })().catch((e) => done(['error', String(e)]));`);
    expect(seen).toEqual([{ n: 1 }]);
  });

  it("delivers the sign-in listener's event, sent from its own thread, to the page", async () => {
    app = await fx.launch();
    await app.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      window.__probeEvents = [];
      window.__ZEPHION_HOST__
        .listen('zephi_auth_callback', (e) => window.__probeEvents.push(e.payload))
        .then(() => done(true));`);
    const port = await app.invoke("start_auth_listener", { expectedState: "st-1" });
    expect(typeof port).toBe("number");
    const res = await fetch(`http://127.0.0.1:${port}/callback?state=st-1&code=c-9`);
    expect(res.status).toBe(200);
    const events = await until(
      () => app!.driver.executeScript<unknown[]>("return window.__probeEvents.length ? window.__probeEvents : null;"),
      5000,
    );
    expect(events).toEqual([{ code: "c-9", token: null, state: "st-1", error: null }]);
  });
});

describe("navigation safety", () => {
  it("hands launcher URIs and web links to the system and stays on the page", async () => {
    const opener = recordingOpener();
    app = await fx.launch({ env: opener.env });
    await until(() => app!.driver.executeScript<boolean>("return !document.getElementById('zephion-preloader');"));
    const start = await app.driver.getCurrentUrl();
    await app.driver.executeScript(`
      const link = (href, target) => {
        const a = document.createElement('a');
        a.href = href;
        if (target) a.target = target;
        a.textContent = href;
        document.body.appendChild(a);
        return a;
      };
      link('https://example.test/blank', '_blank').click();
      link('file:///etc/hostname', '_blank').click();
      link('custom-thing://x', '_blank').click();
      const button = document.createElement('button');
      button.id = 'open-window';
      button.textContent = 'open';
      button.style.cssText = 'position:fixed;left:300px;top:300px;z-index:2147483647;width:80px;height:40px';
      button.onclick = () => window.open('https://example.test/window', '_blank');
      document.body.appendChild(button);
      location.href = 'steam://rungameid/730';`);
    // A real click, so the page's window.open runs with a user gesture as in the app.
    await app.driver.findElement({ id: "open-window" }).click();
    await until(() => opener.opened().length >= 3);
    await sleep(500);
    expect(opener.opened().sort()).toEqual(
      ["https://example.test/blank", "https://example.test/window", "steam://rungameid/730"].sort(),
    );
    await app.driver.executeScript("location.href = 'file:///etc/hostname';");
    await sleep(500);
    expect(await app.driver.getCurrentUrl()).toBe(start);
    const handles = await app.driver.getAllWindowHandles();
    expect(handles.length).toBe(1);
  });
});

describe("the window", () => {
  it("shows no white flash while it starts", async () => {
    // Started directly, so frames can be grabbed from the moment the window maps.
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-frames-"));
    const proc = spawn(appBinary(), ["--data-dir", dataDir], { stdio: "ignore" });
    try {
      const brightest: number[] = [];
      const deadline = Date.now() + 2500;
      while (Date.now() < deadline) {
        const win = visibleWindows(proc.pid!)[0];
        if (!win) {
          await sleep(10);
          continue;
        }
        // A patch of the right half: background, preloader rim or the app's dark canvas.
        const out = execFileSync(
          "import",
          ["-silent", "-window", win, "-crop", "48x48+1180+420", "+repage", "-format", "%[fx:maxima]", "info:"],
          { encoding: "utf8" },
        );
        brightest.push(Number(out.trim()));
      }
      expect(brightest.length).toBeGreaterThan(3);
      expect(Math.max(...brightest)).toBeLessThan(0.3);
    } finally {
      proc.kill("SIGTERM");
    }
  });

  it("cannot be made smaller than 1024 x 680", async () => {
    app = await fx.launch();
    const win = visibleWindows(app.pid)[0];
    expect(win).toBeTruthy();
    execFileSync("xdotool", ["windowsize", win!, "600", "400"]);
    await sleep(800);
    const size = await app.driver.executeScript<{ w: number; h: number }>(
      "return { w: window.innerWidth, h: window.innerHeight };",
    );
    expect(size.w).toBeGreaterThanOrEqual(1024);
    expect(size.h).toBeGreaterThanOrEqual(680);
  });

  it("keeps the process running when the page hides the window", async () => {
    app = await fx.launch();
    expect(visibleWindows(app.pid).length).toBe(1);
    await app.invoke("plugin:window|hide");
    await sleep(1000);
    expect(visibleWindows(app.pid)).toEqual([]);
    expect(app.isAlive()).toBe(true);
  });

  it("ends the process when the page closes the window", async () => {
    app = await fx.launch();
    // The session may end with the window, before the script's own reply.
    await app.driver
      .executeScript("setTimeout(() => window.__ZEPHION_HOST__.invoke('plugin:window|close'), 100);")
      .catch(() => undefined);
    expect(await until(() => !app!.isAlive(), 10_000)).toBe(true);
  });
});

describe("local storage", () => {
  it("survives a restart with the same data directory", async () => {
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "zephion-persist-"));
    app = await fx.launch({ dataDir });
    await app.driver.executeScript("localStorage.setItem('zephi_probe', JSON.stringify({ n: 42 }));");
    await sleep(1500);
    await app.quit();
    app = await fx.launch({ dataDir });
    const stored = await app.driver.executeScript<string | null>("return localStorage.getItem('zephi_probe');");
    expect(stored).toBe(JSON.stringify({ n: 42 }));
  });
});
