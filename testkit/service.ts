// Starts the real backend (build/zephion-backend: PocketBase with our migrations and hooks) for
// a test: a fresh temporary data folder, a superuser made before the server starts, a free
// 127.0.0.1 port, and a wait for GET /api/health before it resolves.
import { execFile, spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { freePort } from "./net";
import { waitFor } from "./wait";

export interface RunningService {
  url: string;
  dataDir: string;
  /** A superuser of this instance, for test set-up the access rules forbid to users. */
  admin: { email: string; password: string };
  stop(): Promise<void>;
  restart(): Promise<void>;
}

export interface StartServiceOptions {
  /** Adds the demo account and sample players (`zephion-backend seed-demo`). */
  seedDemo?: boolean;
  /**
   * Environment of the server. ZEPHION_ADMIN_EMAIL / ZEPHION_ADMIN_PASSWORD choose the
   * superuser, ZEPHION_TOKEN_TTL the users' token lifetime in seconds, ZEPHION_DEMO_* the demo
   * account; the rest reaches the server process (ZEPHION_CODE_TTL, ...).
   * ZEPHION_REWARD_PLAY_CHECKS is "off" unless given: the client's suites compress a day of play
   * into seconds, which the server's pacing would refuse; the backend's own suite turns it on.
   */
  env?: Record<string, string>;
  /**
   * Keeps the rate limits for requests from 127.0.0.1 as a fresh server has them. Otherwise
   * start-up excludes loopback from them (an operator's setting), since every suite signs in and
   * signs up from there far more often than any one player would.
   */
  rateLimits?: boolean;
}

// Not `new URL("..", import.meta.url)`: Vite rewrites that form against the page under jsdom.
const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), "..");

export function backendBinary(): string {
  return process.env.ZEPHION_BACKEND_BIN ?? join(repoRoot, "build", "zephion-backend");
}

const live = new Set<ChildProcess>();
const folders = new Set<string>();
let cleanupInstalled = false;

function installCleanup(): void {
  if (cleanupInstalled) return;
  cleanupInstalled = true;
  process.on("exit", () => {
    for (const child of live) child.kill("SIGKILL");
    for (const dir of folders) rmSync(dir, { recursive: true, force: true });
  });
}

// Each data folder names the test process that made it. The exit hook above does not run when
// the runner kills its workers, so every start also removes folders whose process is gone.
const folderPrefix = "zephion-backend-";
const ownerFile = ".owner-pid";

function processAlive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch (e) {
    return (e as NodeJS.ErrnoException).code === "EPERM";
  }
}

function removeOrphanedFolders(): void {
  let names: string[];
  try {
    names = readdirSync(tmpdir()).filter((n) => n.startsWith(folderPrefix));
  } catch {
    return;
  }
  for (const name of names) {
    const dir = join(tmpdir(), name);
    let owner: number;
    try {
      owner = Number(readFileSync(join(dir, ownerFile), "utf8"));
    } catch {
      continue; // not ours to judge
    }
    if (Number.isInteger(owner) && owner > 0 && owner !== process.pid && !processAlive(owner)) {
      rmSync(dir, { recursive: true, force: true });
    }
  }
}

const startTimeoutMs = 20_000;

// Test-only superuser; each instance is on loopback with a throw-away data folder.
const testAdmin = { email: "admin@zephion.test", password: "test-admin-password-1" };

// Runs one of the backend's own commands on the data folder (before the server starts).
function runCommand(binary: string, args: string[], dataDir: string, env: NodeJS.ProcessEnv): Promise<void> {
  return new Promise((resolve, reject) => {
    execFile(binary, [...args, "--dir", dataDir], { env, timeout: startTimeoutMs }, (error, stdout, stderr) => {
      if (error) reject(new Error(`zephion-backend ${args[0]} failed: ${error.message}\n${stdout}${stderr}`));
      else resolve();
    });
  });
}

// PocketBase wants an explicit port (freePort). Another process may take it before the server
// binds, so launch() retries on "address already in use".
class PortTaken extends Error {}

function launch(binary: string, port: number, dataDir: string, env: NodeJS.ProcessEnv): Promise<ChildProcess> {
  const child = spawn(binary, ["serve", "--http", `127.0.0.1:${port}`, "--dir", dataDir], {
    env,
    stdio: ["ignore", "pipe", "pipe"],
  });
  live.add(child);
  child.once("exit", () => live.delete(child));
  return new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      reject(new Error(`zephion-backend did not start in time\n${out}`));
    }, startTimeoutMs);
    const read = (d: Buffer) => {
      out += d.toString();
      if (/Server started at http:\/\//.test(out)) {
        clearTimeout(timer);
        resolve(child);
      }
    };
    child.stdout!.on("data", read);
    child.stderr!.on("data", read);
    child.once("error", (e) => {
      clearTimeout(timer);
      reject(e);
    });
    child.once("exit", (code) => {
      clearTimeout(timer);
      if (/address already in use/i.test(out)) reject(new PortTaken(out));
      else reject(new Error(`zephion-backend exited with ${code}\n${out}`));
    });
  });
}

async function waitHealthy(url: string): Promise<void> {
  const healthy = async () => {
    try {
      return (await fetch(`${url}/api/health`)).ok;
    } catch {
      return false; // not accepting connections yet
    }
  };
  await waitFor(healthy, startTimeoutMs, `zephion-backend at ${url} to become healthy`, 25);
}

function terminate(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(() => child.kill("SIGKILL"), 10_000);
    child.once("exit", () => {
      clearTimeout(timer);
      resolve();
    });
    child.kill("SIGTERM");
  });
}

async function superuserRequest(url: string, admin: { email: string; password: string }, path: string, init: RequestInit): Promise<void> {
  const token = await superuserTokenAt(url, admin);
  const res = await fetch(`${url}${path}`, {
    ...init,
    headers: { "Content-Type": "application/json", Authorization: token },
  });
  if (!res.ok) throw new Error(`${init.method} ${path} failed: ${res.status} ${await res.text()}`);
}

export async function startService(opts: StartServiceOptions = {}): Promise<RunningService> {
  const binary = backendBinary();
  if (!existsSync(binary)) {
    throw new Error(`zephion-backend not found at ${binary} (run make build, or set ZEPHION_BACKEND_BIN)`);
  }
  installCleanup();
  removeOrphanedFolders();
  const dataDir = mkdtempSync(join(tmpdir(), folderPrefix));
  writeFileSync(join(dataDir, ownerFile), String(process.pid));
  folders.add(dataDir);

  const env: NodeJS.ProcessEnv = { ZEPHION_REWARD_PLAY_CHECKS: "off", ...process.env, ...opts.env };
  const admin = {
    email: opts.env?.ZEPHION_ADMIN_EMAIL ?? testAdmin.email,
    password: opts.env?.ZEPHION_ADMIN_PASSWORD ?? testAdmin.password,
  };
  await runCommand(binary, ["superuser", "upsert", admin.email, admin.password], dataDir, env);
  if (opts.seedDemo) await runCommand(binary, ["seed-demo"], dataDir, env);

  let child: ChildProcess | undefined;
  let port = 0;
  for (let attempt = 0; child === undefined; attempt++) {
    port = await freePort();
    try {
      child = await launch(binary, port, dataDir, env);
    } catch (e) {
      if (!(e instanceof PortTaken) || attempt >= 9) throw e;
    }
  }
  const url = `http://127.0.0.1:${port}`;
  await waitHealthy(url);

  if (!opts.rateLimits) {
    await superuserRequest(url, admin, "/api/settings", {
      method: "PATCH",
      body: JSON.stringify({ rateLimits: { excludedIPs: ["127.0.0.1", "::1"] } }),
    });
  }
  const ttl = opts.env?.ZEPHION_TOKEN_TTL;
  if (ttl !== undefined) {
    await superuserRequest(url, admin, "/api/collections/users", {
      method: "PATCH",
      body: JSON.stringify({ authToken: { duration: Number(ttl) } }),
    });
  }

  let running: ChildProcess = child;
  return {
    url,
    dataDir,
    admin: { ...admin },
    // Keeps the data folder: tests stop the service to see offline behaviour and then
    // restart() it on the same port. The folder is removed when the test process exits.
    async stop() {
      await terminate(running);
    },
    async restart() {
      await terminate(running);
      running = await launch(binary, port, dataDir, env);
      await waitHealthy(url);
    },
  };
}

async function superuserTokenAt(url: string, admin: { email: string; password: string }): Promise<string> {
  const res = await fetch(`${url}/api/collections/_superusers/auth-with-password`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ identity: admin.email, password: admin.password }),
  });
  if (!res.ok) throw new Error(`superuser sign-in failed: ${res.status} ${await res.text()}`);
  return ((await res.json()) as { token: string }).token;
}

/** Sets a user's balance as the superuser: users can never write their own. */
export async function giveBalance(service: RunningService, userId: string, amount: number): Promise<void> {
  await superuserRequest(service.url, service.admin, `/api/collections/users/records/${encodeURIComponent(userId)}`, {
    method: "PATCH",
    body: JSON.stringify({ balance: amount }),
  });
}
