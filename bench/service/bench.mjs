// Measures zephion-backend (PocketBase with our migrations and hooks): time to healthy, resident
// memory, and request rates of the operations the app uses most, through the SDK, 8 clients.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import PocketBase from "pocketbase";
import { freePort, serveBackend, upsertSuperuser } from "../backend-server.mjs";

const bin = process.env.ZEPHION_BACKEND_BIN ?? join(process.cwd(), "build", "zephion-backend");
const dir = mkdtempSync(join(tmpdir(), "zephion-bench-"));
const admin = { email: "bench-admin@zephion.test", password: "bench-admin-password" };
upsertSuperuser(bin, dir, admin);

const port = await freePort();
const t0 = performance.now();
// Budgets alone: the rate runs fill a day of gameplay in a second, which the pace refuses.
const { url, child } = await serveBackend(bin, dir, port, { env: { ZEPHION_REWARD_PLAY_CHECKS: "off" }, stepMs: 5 });
const startMs = performance.now() - t0;
const rssKb = () => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${child.pid}/status`, "utf8"))[1]);
const rssStart = rssKb();

const pb = () => {
  const c = new PocketBase(url);
  c.autoCancellation(false);
  return c;
};
const su = pb();
await su.collection("_superusers").authWithPassword(admin.email, admin.password);
// The clients all speak from 127.0.0.1, far more often than any one player.
await su.settings.update({ rateLimits: { excludedIPs: ["127.0.0.1", "::1"] } });

let made = 0;
async function newUser() {
  const n = made++;
  const c = pb();
  await c.collection("users").create({ username: `bench${n}`, email: `bench${n}@example.test`, password: "bench-pass-1", passwordConfirm: "bench-pass-1" });
  const a = await c.collection("users").authWithPassword(`bench${n}`, "bench-pass-1");
  return { c, id: a.record.id };
}
const signedIn = async (username) => {
  const c = pb();
  const a = await c.collection("users").authWithPassword(username, "bench-pass-1");
  return { c, id: a.record.id };
};

async function rate(label, total, clients, op) {
  let next = 0;
  let failed = 0;
  const t = performance.now();
  await Promise.all(
    clients.map(async (s) => {
      while (next++ < total) {
        try {
          await op(s);
        } catch {
          failed++;
        }
      }
    }),
  );
  const s = (performance.now() - t) / 1000;
  console.log(`${label}: ${total} requests, ${clients.length} clients, ${(total / s).toFixed(0)} req/s${failed ? `, ${failed} refused` : ""}`);
}

const owner = await newUser();
let t = performance.now();
for (let i = 0; i < 10; i++) await pb().collection("users").authWithPassword("bench0", "bench-pass-1");
console.log(`password sign-in: ${((performance.now() - t) / 10).toFixed(1)} ms each (bcrypt)`);

// balance+ through the earning rules: one accepted reward (made by the superuser, outside the
// daily budgets) covers every increment.
await su.collection("wallet_transactions").create({ user_id: owner.id, type: "desktop_reward", amount: 40, details: { grantType: "bench" } });
const eight = await Promise.all(Array.from({ length: 8 }, () => signedIn("bench0")));
await rate("balance+ update", 4000, eight, (s) => s.c.collection("users").update(s.id, { "balance+": 0.01 }));
const balance = (await su.collection("users").getOne(owner.id)).balance;
console.log(`  balance after the run: ${balance} (expected 40)`);

// Users create desktop rewards only: this one is refused by the earning rules.
await rate("wallet transaction create of another type", 4000, eight, (s) =>
  s.c.collection("wallet_transactions").create({ user_id: s.id, type: "bench", amount: 0.01 }),
);
// Each user's gameplay budget holds 60 hundredths a day: 8 users x 60 accepted grants.
const rewarders = await Promise.all(Array.from({ length: 8 }, () => newUser()));
let turn = 0;
await rate("desktop reward create (earning rules)", 480, rewarders, () => {
  // Round robin over the users, so that each sends exactly its 60.
  const s = rewarders[turn++ % rewarders.length];
  return s.c.collection("wallet_transactions").create({
    user_id: s.id,
    type: "desktop_reward",
    amount: 0.01,
    details: { grantType: "gameplay", reason: "Bench Active Playtime", platform: "desktop" },
  });
});
await rate("filtered list (30 per page)", 4000, eight, (s) =>
  s.c.collection("wallet_transactions").getList(1, 30, { filter: s.c.filter("user_id = {:id} && amount > 0", { id: s.id }), sort: "-created" }),
);
t = performance.now();
const all = await owner.c.collection("wallet_transactions").getFullList({ fields: "amount" });
console.log(`getFullList of ${all.length} records: ${(performance.now() - t).toFixed(0)} ms`);

console.log(`start to healthy: ${startMs.toFixed(0)} ms`);
console.log(`resident memory: ${(rssStart / 1024).toFixed(1)} MiB at start, ${(rssKb() / 1024).toFixed(1)} MiB after the run`);
const t1 = performance.now();
child.kill("SIGTERM");
await new Promise((r) => child.once("exit", r));
console.log(`SIGTERM to exit: ${(performance.now() - t1).toFixed(0)} ms`);
rmSync(dir, { recursive: true, force: true });
