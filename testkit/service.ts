// Starts the real local service (zephion-service) for a test: a free 127.0.0.1 port, a fresh
// temporary data folder, and a wait for GET /api/health before it resolves.
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export interface RunningService {
  url: string;
  dataDir: string;
  /** A superuser of this instance, for test set-up the access rules forbid to users. */
  admin: { email: string; password: string };
  stop(): Promise<void>;
  restart(): Promise<void>;
}

export interface StartServiceOptions {
  seedDemo?: boolean;
  env?: Record<string, string>;
}

// Not `new URL("..", import.meta.url)`: Vite rewrites that form against the page under jsdom.
const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), "..");

export function serviceBinary(): string {
  return process.env.ZEPHION_SERVICE_BIN ?? join(repoRoot, "build", "zephion-service");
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
const folderPrefix = "zephion-service-";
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

const startTimeoutMs = 15_000;

// Test-only superuser; each instance is on loopback with a throw-away data folder.
const testAdmin = { email: "admin@zephion.test", password: "test-admin-password-1" };

function launch(
  binary: string,
  address: string,
  dataDir: string,
  opts: StartServiceOptions,
): Promise<{ child: ChildProcess; port: number }> {
  const args = ["--http", address, "--dir", dataDir];
  if (opts.seedDemo) args.push("--seed-demo");
  const child = spawn(binary, args, {
    env: {
      ...process.env,
      ZEPHION_ADMIN_EMAIL: testAdmin.email,
      ZEPHION_ADMIN_PASSWORD: testAdmin.password,
      ...opts.env,
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
  live.add(child);
  child.once("exit", () => live.delete(child));
  return new Promise((resolve, reject) => {
    let out = "";
    let err = "";
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      reject(new Error(`zephion-service did not start in time\n${out}${err}`));
    }, startTimeoutMs);
    child.stderr!.on("data", (d: Buffer) => (err += d.toString()));
    child.stdout!.on("data", (d: Buffer) => {
      out += d.toString();
      const m = /listening on http:\/\/[^\s]*:(\d+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({ child, port: Number(m[1]) });
      }
    });
    child.once("error", (e) => {
      clearTimeout(timer);
      reject(e);
    });
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`zephion-service exited with ${code}\n${out}${err}`));
    });
  });
}

async function waitHealthy(url: string): Promise<void> {
  const deadline = Date.now() + startTimeoutMs;
  for (;;) {
    try {
      const res = await fetch(`${url}/api/health`);
      if (res.ok) return;
    } catch {
      // not accepting connections yet
    }
    if (Date.now() > deadline) throw new Error(`zephion-service at ${url} never became healthy`);
    await new Promise((r) => setTimeout(r, 50));
  }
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

export async function startService(opts: StartServiceOptions = {}): Promise<RunningService> {
  const binary = serviceBinary();
  if (!existsSync(binary)) {
    throw new Error(`zephion-service not found at ${binary} (build it, or set ZEPHION_SERVICE_BIN)`);
  }
  installCleanup();
  removeOrphanedFolders();
  const dataDir = mkdtempSync(join(tmpdir(), folderPrefix));
  writeFileSync(join(dataDir, ownerFile), String(process.pid));
  folders.add(dataDir);

  const first = await launch(binary, "127.0.0.1:0", dataDir, opts);
  let child = first.child;
  const port = first.port;
  const url = `http://127.0.0.1:${port}`;
  await waitHealthy(url);

  return {
    url,
    dataDir,
    admin: { ...testAdmin },
    // Keeps the data folder: tests stop the service to see offline behaviour and then
    // restart() it. The folder is removed when the test process exits.
    async stop() {
      await terminate(child);
    },
    async restart() {
      await terminate(child);
      ({ child } = await launch(binary, `127.0.0.1:${port}`, dataDir, opts));
      await waitHealthy(url);
    },
  };
}

async function superuserToken(service: RunningService): Promise<string> {
  const res = await fetch(`${service.url}/api/collections/_superusers/auth-with-password`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ identity: service.admin.email, password: service.admin.password }),
  });
  if (!res.ok) throw new Error(`superuser sign-in failed: ${res.status} ${await res.text()}`);
  return ((await res.json()) as { token: string }).token;
}

/** Sets a user's balance as the superuser: users can never write their own. */
export async function giveBalance(service: RunningService, userId: string, amount: number): Promise<void> {
  const token = await superuserToken(service);
  const res = await fetch(`${service.url}/api/collections/users/records/${encodeURIComponent(userId)}`, {
    method: "PATCH",
    headers: { "Content-Type": "application/json", Authorization: token },
    body: JSON.stringify({ balance: amount }),
  });
  if (!res.ok) throw new Error(`setting the balance failed: ${res.status} ${await res.text()}`);
}
