// Measures zephion-service: time to healthy, resident memory, and request rates through the SDK.
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import PocketBase from "pocketbase";

const bin = process.env.ZEPHION_SERVICE_BIN ?? join(process.cwd(), "build", "zephion-service");
const dir = mkdtempSync(join(tmpdir(), "zephion-bench-"));

const t0 = performance.now();
const child = spawn(bin, ["--http", "127.0.0.1:0", "--dir", dir], { stdio: ["ignore", "pipe", "inherit"] });
const port = await new Promise((resolve, reject) => {
  let out = "";
  child.stdout.on("data", (d) => {
    out += d;
    const m = /:(\d+) \(/.exec(out);
    if (m) resolve(Number(m[1]));
  });
  child.once("exit", (c) => reject(new Error(`exited ${c}`)));
});
const url = `http://127.0.0.1:${port}`;
for (;;) {
  try {
    if ((await fetch(`${url}/api/health`)).ok) break;
  } catch {}
  await new Promise((r) => setTimeout(r, 5));
}
const startMs = performance.now() - t0;
const rssKb = () => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${child.pid}/status`, "utf8"))[1]);
const rssStart = rssKb();

const pb = () => {
  const c = new PocketBase(url);
  c.autoCancellation(false);
  return c;
};
const admin = pb();
await admin.collection("users").create({ username: "bench", email: "bench@example.test", password: "bench-pass-1", passwordConfirm: "bench-pass-1" });

async function rate(label, total, workers, make) {
  const clients = await Promise.all(Array.from({ length: workers }, make));
  let next = 0;
  const t = performance.now();
  await Promise.all(clients.map(async ({ c, op }) => {
    while (next++ < total) await op(c);
  }));
  const s = (performance.now() - t) / 1000;
  console.log(`${label}: ${total} requests, ${workers} clients, ${(total / s).toFixed(0)} req/s`);
}

const signedIn = async () => {
  const c = pb();
  const a = await c.collection("users").authWithPassword("bench", "bench-pass-1");
  return { c, id: a.record.id };
};

let t = performance.now();
for (let i = 0; i < 10; i++) await pb().collection("users").authWithPassword("bench", "bench-pass-1");
console.log(`password sign-in: ${((performance.now() - t) / 10).toFixed(1)} ms each (argon2id)`);

await rate("balance+ update", 4000, 8, async () => {
  const s = await signedIn();
  return { c: s.c, op: (c) => c.collection("users").update(s.id, { "balance+": 0.01 }) };
});
await rate("wallet transaction create", 4000, 8, async () => {
  const s = await signedIn();
  return { c: s.c, op: (c) => c.collection("wallet_transactions").create({ user_id: s.id, type: "bench", amount: 0.01 }) };
});
await rate("filtered list (30 per page)", 4000, 8, async () => {
  const s = await signedIn();
  return { c: s.c, op: (c) => c.collection("wallet_transactions").getList(1, 30, { filter: c.filter("user_id = {:id} && amount > 0", { id: s.id }), sort: "-created" }) };
});
t = performance.now();
const s = await signedIn();
const all = await s.c.collection("wallet_transactions").getFullList({ fields: "amount" });
console.log(`getFullList of ${all.length} records: ${(performance.now() - t).toFixed(0)} ms`);

console.log(`start to healthy: ${startMs.toFixed(0)} ms`);
console.log(`resident memory: ${(rssStart / 1024).toFixed(1)} MiB at start, ${(rssKb() / 1024).toFixed(1)} MiB after the run`);
const t1 = performance.now();
child.kill("SIGTERM");
await new Promise((r) => child.once("exit", r));
console.log(`SIGTERM to exit: ${(performance.now() - t1).toFixed(0)} ms`);
rmSync(dir, { recursive: true, force: true });
