// Starts zephion-service for jsdom test files: a free 127.0.0.1 port, a fresh data folder, a wait
// for GET /api/health. Same contract as the shared helper; used only when that cannot load here.
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export interface RunningService {
  url: string;
  dataDir: string;
  stop(): Promise<void>;
  restart(): Promise<void>;
}

export interface StartServiceOptions {
  seedDemo?: boolean;
  env?: Record<string, string>;
}

// From the module's own path: a string, which the page-location rewrite leaves alone.
const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..", "..");

export function serviceBinary(): string {
  return process.env.ZEPHION_SERVICE_BIN ?? join(repoRoot, "build", "zephion-service");
}

const START_TIMEOUT_MS = 15_000;

function launch(binary: string, address: string, dataDir: string, opts: StartServiceOptions) {
  const args = ["--http", address, "--dir", dataDir];
  if (opts.seedDemo) args.push("--seed-demo");
  const child = spawn(binary, args, { env: { ...process.env, ...opts.env }, stdio: ["ignore", "pipe", "pipe"] });
  return new Promise<{ child: ChildProcess; port: number }>((done, fail) => {
    let out = "";
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      fail(new Error(`zephion-service did not start in time\n${out}`));
    }, START_TIMEOUT_MS);
    const collect = (d: Buffer) => {
      out += d.toString();
      const m = /listening on http:\/\/[^\s]*:(\d+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        done({ child, port: Number(m[1]) });
      }
    };
    child.stdout!.on("data", collect);
    child.stderr!.on("data", (d: Buffer) => (out += d.toString()));
    child.once("error", (e) => {
      clearTimeout(timer);
      fail(e);
    });
    child.once("exit", (code) => {
      clearTimeout(timer);
      fail(new Error(`zephion-service exited with ${code}\n${out}`));
    });
  });
}

async function waitHealthy(url: string): Promise<void> {
  const deadline = Date.now() + START_TIMEOUT_MS;
  for (;;) {
    try {
      if ((await fetch(`${url}/api/health`)).ok) return;
    } catch {
      // not accepting connections yet
    }
    if (Date.now() > deadline) throw new Error(`zephion-service at ${url} never became healthy`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

function terminate(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((done) => {
    const timer = setTimeout(() => child.kill("SIGKILL"), 10_000);
    child.once("exit", () => {
      clearTimeout(timer);
      done();
    });
    child.kill("SIGTERM");
  });
}

export async function startService(opts: StartServiceOptions = {}): Promise<RunningService> {
  const binary = serviceBinary();
  if (!existsSync(binary)) throw new Error(`zephion-service not found at ${binary} (build it, or set ZEPHION_SERVICE_BIN)`);
  const dataDir = mkdtempSync(join(tmpdir(), "zephion-service-"));
  let { child, port } = await launch(binary, "127.0.0.1:0", dataDir, opts);
  const url = `http://127.0.0.1:${port}`;
  await waitHealthy(url);
  process.once("exit", () => {
    child.kill("SIGKILL");
    rmSync(dataDir, { recursive: true, force: true });
  });
  return {
    url,
    dataDir,
    async stop() {
      await terminate(child);
    },
    async restart() {
      await terminate(child);
      ({ child, port } = await launch(binary, `127.0.0.1:${port}`, dataDir, opts));
      await waitHealthy(url);
    },
  };
}
