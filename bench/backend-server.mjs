// Shared by the backend benchmarks (bench/backend, bench/service): zephion-backend on a free
// 127.0.0.1 port with a superuser made before it serves. (The vitest suites use testkit/; the
// benchmarks run under plain node, which cannot load its TypeScript.)
import { execFileSync, spawn } from "node:child_process";
import { createServer } from "node:net";

// A port the system had free a moment ago.
export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

export function upsertSuperuser(binary, dir, admin, { args = [], env = {} } = {}) {
  execFileSync(binary, ["superuser", "upsert", admin.email, admin.password, "--dir", dir, ...args], {
    env: { ...process.env, ...env },
  });
}

// Starts `binary serve` on the port and resolves once /api/health answers, polling every
// `stepMs` (the start-up time is measured around this call).
export async function serveBackend(binary, dir, port, { args = [], env = {}, stepMs = 10 } = {}) {
  const url = `http://127.0.0.1:${port}`;
  const child = spawn(binary, ["serve", "--http", `127.0.0.1:${port}`, "--dir", dir, ...args], {
    stdio: ["ignore", "ignore", "inherit"],
    env: { ...process.env, ...env },
  });
  for (;;) {
    try {
      if ((await fetch(`${url}/api/health`)).ok) break;
    } catch {}
    if (child.exitCode !== null) throw new Error(`${binary} exited with ${child.exitCode} before it was healthy`);
    await new Promise((r) => setTimeout(r, stepMs));
  }
  return { url, child };
}
