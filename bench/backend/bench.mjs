// The economy's cost on zephion-backend, each figure beside its reference in the same run:
// 1. accepted reward create + its balance+ per second, 8 keep-alive clients, beside a plain create
//    on a collection with no hook on the same server (target >= 0.8 x);
// 2. one reward (create + balance+) with 1,000,000 refused and 200,000 accepted grants today
//    and 20,000 rows of the user's own history, beside an empty day (target <= 2 x);
// 3. a load model: players at the real cadence (a gameplay grant every 10 s, some quests, clips
//    and streaks), the most players one node holds with p99 < 100 ms;
// 4. CPU of GET /api/health beside a PocketBase without hooks (target <= 2 x);
// 5. resident memory with 500 realtime subscribers (target <= 150 MB).
// Players are written straight into the database (one bcrypt hash, tokens signed here) so that
// thousands exist in seconds.
import { execFileSync } from "node:child_process";
import { createHmac, randomBytes } from "node:crypto";
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Agent, request } from "undici";
import { EventSource } from "eventsource";
import { freePort, serveBackend, upsertSuperuser } from "../backend-server.mjs";

const root = process.cwd();
const bin = process.env.ZEPHION_BACKEND_BIN ?? join(root, "build", "zephion-backend");
const work = mkdtempSync(join(tmpdir(), "zephion-bench-backend-"));
const admin = { email: "bench-admin@zephion.test", password: "bench-admin-password" };
const today = new Date().toISOString().slice(0, 10);
const quick = process.env.BENCH_QUICK === "1";

const sql = (db, text) => execFileSync("sqlite3", [db], { input: text, maxBuffer: 1 << 26 }).toString();

async function startServer(name, { binary = bin, args = [], env: own = {} } = {}) {
  // Every subscriber of the bench shares 127.0.0.1, beyond the per-address realtime cap.
  const env = { ZEPHION_REALTIME_PER_ADDRESS: "100000", ...own };
  const dir = join(work, name);
  mkdirSync(dir, { recursive: true });
  upsertSuperuser(binary, dir, admin, { args, env });
  const { url, child } = await serveBackend(binary, dir, await freePort(), { args, env });
  const agent = new Agent({ connections: 64, pipelining: 1, keepAliveTimeout: 30_000 });
  const server = {
    url,
    dir,
    db: join(dir, "data.db"),
    child,
    agent,
    async call(method, path, token, body) {
      const res = await request(`${url}${path}`, {
        method,
        dispatcher: agent,
        headers: { "content-type": "application/json", ...(token ? { authorization: token } : {}) },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const text = await res.body.text();
      return { status: res.statusCode, body: text };
    },
    cpuMs() {
      const f = readFileSync(`/proc/${child.pid}/stat`, "utf8").split(") ")[1].split(" ");
      return ((Number(f[11]) + Number(f[12])) * 1000) / 100; // utime + stime in clock ticks of 10 ms
    },
    rssMb() {
      return Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${child.pid}/status`, "utf8"))[1]) / 1024;
    },
    async stop() {
      await agent.close();
      child.kill("SIGTERM");
      await new Promise((r) => child.once("exit", r));
    },
  };
  const su = await server.call("POST", "/api/collections/_superusers/auth-with-password", null, { identity: admin.email, password: admin.password });
  server.superuser = JSON.parse(su.body).token;
  // Every bench client speaks from 127.0.0.1, far more often than any one player.
  const limits = await server.call("PATCH", "/api/settings", server.superuser, { rateLimits: { excludedIPs: ["127.0.0.1", "::1"] } });
  if (limits.status !== 200) throw new Error(limits.body);
  return server;
}

function b64url(value) {
  return Buffer.from(typeof value === "string" ? value : JSON.stringify(value)).toString("base64url");
}

// Adds `count` players (ids p<n>) and returns their tokens, signed as PocketBase signs them.
async function addPlayers(server, count, prefix = "p") {
  const made = await server.call("POST", "/api/collections/users/records", null, {
    username: `${prefix}seed`,
    email: `${prefix}seed@example.test`,
    password: "bench-pass-1",
    passwordConfirm: "bench-pass-1",
  });
  if (made.status !== 200) throw new Error(made.body);
  const hash = sql(server.db, `SELECT password FROM users WHERE username = '${prefix}seed';`).trim();
  const secret = sql(server.db, "SELECT json_extract(options, '$.authToken.secret') FROM _collections WHERE name = 'users';").trim();
  const created = new Date(Date.now() - 3 * 86_400_000).toISOString().replace("T", " ");
  sql(
    server.db,
    `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${count - 1})
     INSERT INTO users (id, email, username, password, tokenKey, verified, created, updated, name)
     SELECT printf('${prefix}%014d', i), printf('${prefix}%d@example.test', i), printf('${prefix}%d', i), '${hash}',
            printf('key${prefix}%040d', i), 1, '${created}', '${created}', printf('Player %d', i) FROM n;`,
  );
  const exp = Math.floor(Date.now() / 1000) + 86_400;
  return Array.from({ length: count }, (_, i) => {
    const id = `${prefix}${String(i).padStart(14, "0")}`;
    const head = `${b64url({ alg: "HS256", typ: "JWT" })}.${b64url({ collectionId: "_pb_users_auth_", exp, id, refreshable: true, type: "auth" })}`;
    const sig = createHmac("sha256", `key${prefix}${String(i).padStart(40, "0")}${secret}`).update(head).digest("base64url");
    return { id, token: `${head}.${sig}` };
  });
}

const txId = () => randomBytes(12).toString("hex").slice(0, 15).replace(/[^a-z0-9]/g, "0");
const grant = (p, grantType, amount, reason) => ({
  id: txId(),
  user_id: p.id,
  type: "desktop_reward",
  amount,
  details: { grantType, reason, platform: "desktop", day: today },
});

// A create of one gameplay hundredth on the collection, answered by its status.
const createGrant = (server, collection, p) =>
  server.call("POST", `/api/collections/${collection}/records`, p.token, grant(p, "gameplay", 0.01, "x")).then((r) => r.status);

let shown = 0;
async function rewardPair(server, p, grantType = "gameplay", amount = 0.01, reason = "Bench Active Playtime") {
  const created = await server.call("POST", "/api/collections/wallet_transactions/records", p.token, grant(p, grantType, amount, reason));
  if (created.status !== 200) {
    if (process.env.BENCH_DEBUG && shown++ < 3) console.log("create:", created.status, created.body);
    return created.status;
  }
  const inc = await server.call("PATCH", `/api/collections/users/records/${p.id}`, p.token, { "balance+": amount });
  if (inc.status !== 200 && process.env.BENCH_DEBUG && shown++ < 3) console.log("balance+:", inc.status, inc.body);
  return inc.status;
}

async function closedLoop(clients, total, op) {
  let next = 0;
  let failed = 0;
  const t = performance.now();
  await Promise.all(
    Array.from({ length: clients }, async (_, c) => {
      for (let i; (i = next++) < total; ) if ((await op(i, c)) !== 200) failed++;
    }),
  );
  return { perSecond: total / ((performance.now() - t) / 1000), failed };
}

const pct = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
const fmt = (n, d = 0) => n.toFixed(d);
const figures = [];
function report(line) {
  console.log(line);
  figures.push(line);
}

// --- 1. throughput beside a plain create -------------------------------------------------------
async function throughput() {
  // Budgets alone: 8 clients fill a day of gameplay in seconds, which the pace refuses.
  const s = await startServer("throughput", { env: { ZEPHION_REWARD_PLAY_CHECKS: "off" } });
  const plain = await s.call("POST", "/api/collections", s.superuser, {
    name: "bench_plain",
    type: "base",
    createRule: "@request.auth.id != ''",
    fields: [
      { type: "text", name: "user_id" },
      { type: "text", name: "type" },
      { type: "number", name: "amount" },
      { type: "json", name: "details" },
    ],
  });
  if (plain.status !== 200) throw new Error(plain.body);
  const pairs = quick ? 1200 : 4800;
  const players = await addPlayers(s, pairs / 60);
  const plainRun = await closedLoop(8, pairs, (i) => createGrant(s, "bench_plain", players[i % players.length]));
  const rewardRun = await closedLoop(8, pairs, (i) => rewardPair(s, players[i % players.length]));
  if (process.env.BENCH_DEBUG) {
    const more = await addPlayers(s, pairs / 60, "q");
    const c = await closedLoop(8, pairs, (i) => createGrant(s, "wallet_transactions", more[i % more.length]));
    const b = await closedLoop(8, pairs, (i) => s.call("PATCH", `/api/collections/users/records/${more[i % more.length].id}`, more[i % more.length].token, { "balance+": 0.01 }).then((r) => r.status));
    const n = await closedLoop(8, pairs, (i) => s.call("PATCH", `/api/collections/users/records/${more[i % more.length].id}`, more[i % more.length].token, { name: "x" + i }).then((r) => r.status));
    console.log(`accepted create only ${fmt(c.perSecond)}/s (${c.failed} failed), balance+ only ${fmt(b.perSecond)}/s (${b.failed} failed), name update ${fmt(n.perSecond)}/s`);
  }
  const rewardOnly = await closedLoop(8, pairs / 4, (i) => createGrant(s, "wallet_transactions", players[i % players.length]));
  report(`plain create (no hook), 8 clients: ${fmt(plainRun.perSecond)}/s`);
  report(
    `accepted reward create + balance+, 8 clients: ${fmt(rewardRun.perSecond)} pairs/s = ${fmt(rewardRun.perSecond / plainRun.perSecond, 2)} x plain (target >= 0.8)${rewardRun.failed ? `, ${rewardRun.failed} refused` : ""}`,
  );
  report(`  (refused reward create, budget spent: ${fmt(rewardOnly.perSecond)}/s)`);
  await s.stop();
}

// --- 2. one reward with a full day beside an empty day ------------------------------------------
async function latency(s, players) {
  const times = [];
  for (let i = 0; i < players.length * 20; i++) {
    const p = players[i % players.length];
    const t = performance.now();
    const status = await rewardPair(s, p);
    times.push(performance.now() - t);
    if (status !== 200) throw new Error(`reward refused: ${status}`);
  }
  times.sort((a, b) => a - b);
  return { median: pct(times, 0.5), p99: pct(times, 0.99) };
}

async function fullDay() {
  const empty = await startServer("empty", { env: { ZEPHION_REWARD_PLAY_CHECKS: "off" } });
  const emptyPlayers = await addPlayers(empty, 10);
  const e = await latency(empty, emptyPlayers);
  await empty.stop();

  const full = await startServer("full", { env: { ZEPHION_REWARD_PLAY_CHECKS: "off" } });
  const players = await addPlayers(full, 10);
  await addPlayers(full, 3400, "o"); // the owners of today's other grants below
  const now = new Date().toISOString().replace("T", " ");
  const old = new Date(Date.now() - 30 * 86_400_000).toISOString().replace("T", " ");
  // 200,000 accepted grants today across other players, 20,000 old rewards of the measured
  // players, and a million refusals (kept as counters in the players' days).
  sql(
    full.db,
    `BEGIN;
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199999)
     INSERT INTO wallet_transactions (id, user_id, type, amount, details, created, updated)
       SELECT printf('t%014d', i), printf('o%014d', i % 3400), 'desktop_reward', 0.01, '{"grantType":"gameplay"}', '${now}', '${now}' FROM n;
     INSERT INTO desktop_reward_grants (id, user_id, amount, grant_type, decision_reason, status, transaction_id, details, created, updated)
       SELECT printf('g%014d', substr(id, 2) + 0), user_id, 0.01, 'gameplay', 'Bench', 'approved', id, details, created, updated FROM wallet_transactions;
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999)
     INSERT INTO wallet_transactions (id, user_id, type, amount, details, created, updated)
       SELECT printf('h%014d', i), printf('p%014d', i % 10), 'desktop_reward', 0.01, '{"grantType":"gameplay"}', '${old}', '${old}' FROM n;
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3399)
     INSERT INTO reward_days (id, user_id, day, gameplay_milli, refused_gameplay, created, updated)
       SELECT printf('d%014d', i), printf('o%014d', i), '${today}', 590, 295, '${now}', '${now}' FROM n;
     UPDATE users SET reward_accepted = 200 WHERE id LIKE 'p%';
     COMMIT;`,
  );
  const f = await latency(full, players);
  await full.stop();
  report(
    `one reward (create + balance+), median: ${fmt(f.median, 2)} ms with 1M refused + 200k accepted today and 20k own rows, ${fmt(e.median, 2)} ms on an empty day = ${fmt(f.median / e.median, 2)} x (target <= 2); p99 ${fmt(f.p99, 2)} ms vs ${fmt(e.p99, 2)} ms`,
  );
}

// --- 3. load model ------------------------------------------------------------------------------
// Players in the busiest part of their day, the first 10 minutes of play: each sends a gameplay
// grant (create + balance+) every 10 s, at offsets spread over the period, with the play checks
// on. (The quests, clips and streak that follow add 12 grants over the rest of the day; a
// player who stays longer goes on with them.) Each step holds more players for 20 s.
const afterPlay = [
  ["ad", 0.08, "Rewarded Sponsor Stream"],
  ["quest", 0.07, "Daily Quest: Sponsor Clip (Watch Ad)"],
  ["quest", 0.08, "Daily Quest: Warmup (Play 15 mins)"],
  ["quest", 0.15, "Daily Quest: Endurance (Play 45 mins)"],
  ["ad", 0.08, "Rewarded Sponsor Stream"],
  ["quest", 0.1, "Daily Quest: Competitive (Win 1 match)"],
  ["quest", 0.1, "Daily Bonus Pack (All Quests Completed)"],
  ["ad", 0.08, "Rewarded Sponsor Stream"],
  ["starter", 0.05, "Daily Streak Bonus (Day 1)"],
  ["ad", 0.08, "Rewarded Sponsor Stream"],
  ["ad", 0.08, "Rewarded Sponsor Stream"],
];

async function loadStep(s, players, seconds) {
  const times = [];
  let errors = 0;
  let refused = 0;
  const period = 10_000;
  const started = performance.now();
  const pending = [];
  const step = (p, k) => {
    const at = started + p.offset + k * period;
    if (at - started > seconds * 1000) return;
    setTimeout(
      () => {
        const [type, amount, reason] = p.next < 60 ? ["gameplay", 0.01, "Bench Active Playtime"] : afterPlay[(p.next - 60) % afterPlay.length];
        p.next++;
        const t = performance.now();
        pending.push(
          rewardPair(s, p, type, amount, reason)
            .then((status) => {
              times.push(performance.now() - t);
              if (status >= 500 || status === 0) errors++;
              else if (status !== 200) refused++;
            })
            .catch(() => errors++),
        );
        step(p, k + 1);
      },
      Math.max(0, at - performance.now()),
    );
  };
  for (const p of players) step(p, 0);
  await new Promise((r) => setTimeout(r, seconds * 1000 + 200));
  await Promise.all(pending);
  times.sort((a, b) => a - b);
  return { p99: pct(times, 0.99), median: pct(times, 0.5), count: times.length, errors, refused };
}

async function loadModel() {
  const s = await startServer("load");
  const max = quick ? 5000 : 75000;
  const all = await addPlayers(s, max);
  // Spread over the day: a player's place in it is where its first grant of the window falls.
  all.forEach((p, i) => {
    p.offset = (i * 9973) % 10_000;
    p.next = 0;
  });
  let held = 0;
  let used = 0;
  for (const n of quick ? [500, 1500, 3000] : [250, 500, 1000, 1500, 2000, 3000, 4000, 6000, 8000, 12000, 16000, 20000]) {
    const players = all.slice(used, used + n);
    used += n;
    if (players.length < n) break;
    const r = await loadStep(s, players, 20);
    report(`load model: ${n} players (${fmt((n * 2) / 10)} req/s): p50 ${fmt(r.median, 1)} ms, p99 ${fmt(r.p99, 1)} ms, ${r.count} grants, ${r.refused} refused, ${r.errors} errors`);
    if (r.p99 < 100 && r.errors === 0) held = n;
    else break;
    if (used + n > all.length) break;
  }
  report(`load model: one node holds ${held} players at p99 < 100 ms`);
  await s.stop();
}

// --- 4, 5. health CPU and realtime subscribers ---------------------------------------------------
async function plainPocketBase() {
  const dir = join(work, "plainpb");
  mkdirSync(dir, { recursive: true });
  copyFileSync(join(root, "backend", "go.mod"), join(dir, "go.mod"));
  copyFileSync(join(root, "backend", "go.sum"), join(dir, "go.sum"));
  writeFileSync(
    join(dir, "main.go"),
    'package main\n\nimport (\n\t"log"\n\n\t"github.com/pocketbase/pocketbase"\n)\n\nfunc main() {\n\tif err := pocketbase.New().Start(); err != nil {\n\t\tlog.Fatal(err)\n\t}\n}\n',
  );
  const out = join(work, "pocketbase-plain");
  execFileSync("go", ["build", "-trimpath", "-o", out, "."], {
    cwd: dir,
    env: { ...process.env, GOTOOLCHAIN: "go1.27.3", GOFLAGS: "-mod=mod -buildvcs=false", CGO_ENABLED: "0", PATH: `/usr/local/go/bin:${process.env.PATH}` },
  });
  return out;
}

async function healthCpu(s, n) {
  for (let i = 0; i < 500; i++) await s.call("GET", "/api/health");
  const c0 = s.cpuMs();
  await closedLoop(8, n, () => s.call("GET", "/api/health").then((r) => r.status));
  return (s.cpuMs() - c0) / n;
}

async function subscribers(s, n, token, recordId) {
  const before = s.rssMb();
  const sources = [];
  for (let i = 0; i < n; i++) {
    const es = new EventSource(`${s.url}/api/realtime`);
    const clientId = await new Promise((resolve, reject) => {
      es.addEventListener("PB_CONNECT", (e) => resolve(JSON.parse(e.data).clientId));
      es.onerror = reject;
    });
    const r = await s.call("POST", "/api/realtime", token, { clientId, subscriptions: [`users/${recordId}`] });
    if (r.status !== 204) throw new Error(r.body);
    sources.push(es);
  }
  // Memory is read once the subscriptions have settled.
  await new Promise((r) => setTimeout(r, 1000));
  const after = s.rssMb();
  for (const es of sources) es.close();
  return { before, after };
}

async function engine() {
  const plainBin = await plainPocketBase();
  const n = quick ? 3000 : 20000;
  const subs = quick ? 100 : 500;
  const variants = [
    ["PocketBase without hooks", { binary: plainBin }],
    ["zephion-backend", {}],
  ];
  const results = [];
  for (const [label, opts] of variants) {
    const s = await startServer(label.replace(/\W+/g, "-"), opts);
    const cpu = await healthCpu(s, n);
    let rss = { before: s.rssMb(), after: s.rssMb() };
    if (opts.binary === undefined) {
      const [p] = await addPlayers(s, 1);
      rss = await subscribers(s, subs, p.token, p.id);
    } else {
      rss = await subscribers(s, subs, s.superuser, "none");
    }
    results.push([label, cpu, rss]);
    await s.stop();
  }
  const ref = results[0][1];
  for (const [label, cpu, rss] of results) {
    report(`GET /api/health CPU, ${label}: ${fmt(cpu * 1000, 0)} µs = ${fmt(cpu / ref, 2)} x no hooks (target <= 2); ${subs} realtime subscribers: RSS ${fmt(rss.after, 0)} MB (${fmt(rss.before, 0)} MB before; target <= 150)`);
  }
}

try {
  const only = process.argv[2];
  for (const [name, fn] of [
    ["throughput", throughput],
    ["fullday", fullDay],
    ["load", loadModel],
    ["engine", engine],
  ]) {
    if (!only || only === name) await fn();
  }
  console.log("\nsummary:\n" + figures.join("\n"));
} finally {
  rmSync(work, { recursive: true, force: true });
}
