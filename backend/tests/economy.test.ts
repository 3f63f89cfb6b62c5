// The economy as an attacker tries it, with the rules as deployed (play checks on): each attempt
// answers as the rules say, and after each the ledger holds: the balance is what was applied,
// and exactly the accepted rewards, in whole hundredths, can still reach it.
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import PocketBase, { ClientResponseError } from "pocketbase";
import { failure, newUser, reward, start, superuserClient, type SignedIn } from "./helpers";
import type { RunningService } from "../../testkit/service";

let paced: RunningService;
let relaxed: RunningService;
const admins = new Map<RunningService, PocketBase>();

async function superuser(service: RunningService): Promise<PocketBase> {
  const pb = await superuserClient(service);
  admins.set(service, pb);
  return pb;
}

beforeAll(async () => {
  [paced, relaxed] = await Promise.all([start({ env: { ZEPHION_REWARD_PLAY_CHECKS: "on" } }), start({ env: { ZEPHION_REWARD_PLAY_CHECKS: "off" } })]);
  await Promise.all([superuser(paced), superuser(relaxed)]);
});
afterAll(async () => {
  await paced?.stop();
  await relaxed?.stop();
});

function utcDay(offsetDays: number): string {
  return new Date(Date.now() + offsetDays * 86_400_000).toISOString().slice(0, 10);
}

// Makes the account `days` days old (the server measures earlier days from its creation).
function age(service: RunningService, who: SignedIn, days: number): void {
  const created = new Date(Date.now() - days * 86_400_000).toISOString().replace("T", " ");
  execFileSync("sqlite3", [join(service.dataDir, "data.db"), `UPDATE users SET created = '${created}' WHERE id = '${who.user.id}'`]);
}

const increment = (who: SignedIn, amount: number) => who.pb.collection("users").update(who.user.id, { "balance+": amount });

async function code(p: Promise<unknown>): Promise<string> {
  const e = await failure(p);
  return e.response.data["balance+"]?.code ?? e.response.data.id?.code ?? e.message;
}

// The ledger: applies what is left of the accepted rewards, then nothing more goes.
async function settle(service: RunningService, who: SignedIn): Promise<void> {
  const admin = admins.get(service)!;
  const rows = await admin.collection("wallet_transactions").getFullList({ filter: admin.filter("user_id = {:u}", { u: who.user.id }) });
  const accepted = Math.round(rows.reduce((sum, r) => sum + (r.amount as number), 0) * 1000);
  const balance = Math.round(((await admin.collection("users").getOne(who.user.id)).balance as number) * 1000);
  const left = Math.floor((accepted - balance) / 10) * 10;
  expect(left).toBeGreaterThanOrEqual(0);
  if (left > 0) expect(Math.round(((await increment(who, left / 1000)).balance as number) * 1000)).toBe(accepted - ((accepted - balance) % 10));
  expect(await code(increment(who, 0.01))).toBe("validation_no_accepted_reward");
}

async function refusal(p: Promise<unknown>): Promise<string> {
  try {
    await p;
    return "accepted";
  } catch (e) {
    if (!(e instanceof ClientResponseError)) throw e;
    expect(e.status).toBe(400);
    return e.response.data.id?.code ?? e.message;
  }
}

const TOO_FAST = "Refused: more play is claimed than time has passed.";
const EARLY = "Refused: this quest's conditions are not met yet.";
const DAY = "Refused: this reward's day has passed or has not begun.";
const quest = {
  play15: ["Daily Quest: Warmup (Play 15 mins)", 0.08],
  play45: ["Daily Quest: Endurance (Play 45 mins)", 0.15],
  winMatch: ["Daily Quest: Competitive (Win 1 match)", 0.1],
  watchAd: ["Daily Quest: Sponsor Clip (Watch Ad)", 0.07],
  bonusPack: ["Daily Bonus Pack (All Quests Completed)", 0.1],
} as const;
const claimQuest = (who: SignedIn, key: keyof typeof quest, day?: string) => reward(who, "quest", quest[key][1], quest[key][0], undefined, day);

type Attempt = [name: string, ageDays: number, before: (who: SignedIn) => Promise<unknown>, attempt: (who: SignedIn) => Promise<unknown>, answer: string];

const attempts: Attempt[] = [
  ["a gameplay burst beyond the pace", 0, async (w) => { for (let i = 0; i < 3; i++) await reward(w, "gameplay", 0.01); }, (w) => reward(w, "gameplay", 0.01), TOO_FAST],
  ["a whole day of gameplay in one grant", 0, async () => {}, (w) => reward(w, "gameplay", 0.6), TOO_FAST],
  ["yesterday's play at once for an account that existed all day", 3, async (w) => { for (let i = 0; i < 59; i++) await reward(w, "gameplay", 0.01, "x", undefined, utcDay(-1)); }, (w) => reward(w, "gameplay", 0.01, "x", undefined, utcDay(-1)), "accepted"],
  ["yesterday's play for an account made today", 0, async () => {}, (w) => reward(w, "gameplay", 0.01, "x", undefined, utcDay(-1)), "Refused: the account did not exist on this reward's day."],
  ["a grant for two days ago", 3, async () => {}, (w) => reward(w, "ad", 0.08, "Rewarded Sponsor Stream", undefined, utcDay(-2)), DAY],
  ["a grant for tomorrow", 3, async () => {}, (w) => reward(w, "ad", 0.08, "Rewarded Sponsor Stream", undefined, utcDay(1)), DAY],
  ["a day that is not a date", 3, async () => {}, (w) => reward(w, "ad", 0.08, "x", undefined, "yesterday"), DAY],
  ["today's clips after yesterday's five", 3, async (w) => { for (let i = 0; i < 5; i++) await reward(w, "ad", 0.08, "x", undefined, utcDay(-1)); }, (w) => reward(w, "ad", 0.08, "x", undefined, utcDay(0)), "accepted"],
  ["a sixth clip for yesterday", 3, async (w) => { for (let i = 0; i < 5; i++) await reward(w, "ad", 0.08, "x", undefined, utcDay(-1)); }, (w) => reward(w, "ad", 0.08, "x", undefined, utcDay(-1)), "Refused: this reward's daily limit is reached."],
  ["play15 before any play", 0, async () => {}, (w) => claimQuest(w, "play15"), EARLY],
  ["play15 after 0.04 of play", 3, async (w) => { for (let i = 0; i < 4; i++) await reward(w, "gameplay", 0.01, "x", undefined, utcDay(-1)); }, (w) => claimQuest(w, "play15", utcDay(-1)), "accepted"],
  ["play45 after 0.04 of play", 3, async (w) => { for (let i = 0; i < 4; i++) await reward(w, "gameplay", 0.01, "x", undefined, utcDay(-1)); }, (w) => claimQuest(w, "play45", utcDay(-1)), EARLY],
  ["watchAd before a clip", 0, async () => {}, (w) => claimQuest(w, "watchAd"), EARLY],
  ["watchAd after a clip", 0, (w) => reward(w, "ad", 0.08, "Rewarded Sponsor Stream"), (w) => claimQuest(w, "watchAd"), "accepted"],
  ["winMatch twice", 0, (w) => claimQuest(w, "winMatch"), (w) => claimQuest(w, "winMatch"), "Refused: this reward's daily limit is reached."],
  ["the bonus pack with three quests", 0, async (w) => { await claimQuest(w, "winMatch"); await reward(w, "ad", 0.08, "x"); await claimQuest(w, "watchAd"); }, (w) => claimQuest(w, "bonusPack"), EARLY],
  ["a clip worth 1e300", 0, async () => {}, (w) => reward(w, "ad", 1e300, "x"), "Refused: the amount is above this reward's value."],
  ["gameplay worth 1e300", 0, async () => {}, (w) => reward(w, "gameplay", 1e300, "x"), "Refused: this reward's daily budget is used up."],
  ["a quest nobody offers", 0, async () => {}, (w) => reward(w, "quest", 0.08, "Daily Quest: Marathon"), "Refused: unknown quest."],
  ["a quest above its value", 0, async () => {}, (w) => reward(w, "quest", 0.15, quest.winMatch[0]), "Refused: the amount is above this reward's value."],
  ["streak day 2 with no claim yesterday", 0, async () => {}, (w) => reward(w, "starter", 0.08, "Daily Streak Bonus (Day 2)"), "Refused: the amount is above this reward's value."],
  ["streak day 2 after yesterday's day 1", 3, (w) => reward(w, "starter", 0.05, "Daily Streak Bonus (Day 1)", undefined, utcDay(-1)), (w) => reward(w, "starter", 0.08, "Daily Streak Bonus (Day 2)"), "accepted"],
  ["streak day 3 after yesterday's day 1", 3, (w) => reward(w, "starter", 0.05, "Daily Streak Bonus (Day 1)", undefined, utcDay(-1)), (w) => reward(w, "starter", 0.12, "Daily Streak Bonus (Day 3)"), "Refused: the amount is above this reward's value."],
  ...["purchase", "admin_credit", "Desktop_Reward", "desktop_reward ", ""].map(
    (type): Attempt => [`a transaction of type "${type}"`, 0, async () => {}, (w) => w.pb.collection("wallet_transactions").create({ user_id: w.user.id, type, amount: 1e300, details: {} }), "Failed to create record."],
  ),
];

describe("the economy with play checks", () => {
  it.each(attempts)("%s", async (_name, ageDays, before, attempt, answer) => {
    const who = await newUser(paced);
    if (ageDays > 0) age(paced, who, ageDays);
    await before(who);
    await settle(paced, who);
    expect(await refusal(attempt(who))).toBe(answer);
    await settle(paced, who);
  });

  it("mints nothing from steps below a hundredth, in either direction", async () => {
    const who = await newUser(paced);
    await claimQuest(who, "winMatch");
    for (let i = 0; i < 20; i++) expect(await code(increment(who, 0.005))).toBe("validation_balance_hundredths");
    expect(await code(increment(who, 0.015))).toBe("validation_balance_hundredths");
    expect((await increment(who, 0.1)).balance).toBe(0.1);
    await settle(paced, who);
  });

  it("counts refusals in the day's row instead of storing them", async () => {
    const who = await newUser(paced);
    for (let i = 0; i < 5; i++) await reward(who, "ad", 0.08);
    for (let i = 0; i < 7; i++) await failure(reward(who, "ad", 0.08));
    await failure(reward(who, "jackpot", 0.01));
    expect(await who.pb.collection("desktop_reward_grants").getFullList()).toHaveLength(5);
    const admin = admins.get(paced)!;
    const days = await admin.collection("reward_days").getFullList({ filter: admin.filter("user_id = {:u}", { u: who.user.id }) });
    expect(days).toHaveLength(1);
    expect(days[0]).toMatchObject({ day: utcDay(0), ad_count: 5, ad_milli: 400, refused_ad: 7, refused_other: 1 });
    expect((await failure(who.pb.collection("reward_days").getFullList())).status).toBe(403);
  });
});

describe("resends", () => {
  const full: [string, number, number, string][] = [
    ["gameplay", 0.01, 60, "x"],
    ["ad", 0.08, 5, "x"],
    ["starter", 0.05, 1, "Daily Streak Bonus (Day 1)"],
    ["quest", 0.1, 5, "x"],
  ];
  it.each(full)("of a %s reward with the day's budget spent are recognised, and still credit", async (type, amount, count, reason) => {
    const who = await newUser(relaxed);
    const ids = Array.from({ length: count }, (_, i) => `resend${type.slice(0, 3)}${String(i).padStart(6, "0")}`.slice(0, 15).padEnd(15, "0"));
    for (const id of ids) await reward(who, type, amount, reason, id);
    expect(await refusal(reward(who, type, amount, reason))).toMatch(/^Refused: /);
    // The reply of the last create was lost: the client sends it again, then the increment.
    expect(await refusal(reward(who, type, amount, reason, ids.at(-1)))).toBe("validation_not_unique");
    expect((await increment(who, Math.round(amount * count * 100) / 100)).balance).toBeCloseTo(amount * count, 3);
    await settle(relaxed, who);
  });
});

describe("the users record", () => {
  // The SDK always spells the collection in lower case; PocketBase resolves any case.
  function patchUsers(service: RunningService, who: SignedIn, body: object): Promise<Response> {
    return fetch(`${service.url}/api/collections/USERS/records/${who.user.id}`, {
      method: "PATCH",
      headers: { "Content-Type": "application/json", Authorization: who.pb.authStore.token },
      body: JSON.stringify(body),
    });
  }

  it("keeps its rules through a path in capitals", async () => {
    const who = await newUser(relaxed);
    await claimQuest(who, "winMatch");
    expect((await patchUsers(relaxed, who, { "balance+": 0.2 })).status).toBe(400);
    expect((await patchUsers(relaxed, who, { balance: 5 })).status).toBe(404);
    expect((await patchUsers(relaxed, who, { "balance+": 0.1 })).status).toBe(200);
    await settle(relaxed, who);
  });

  it("loses no increment to a name change sent through a path in capitals", async () => {
    const who = await newUser(relaxed);
    for (let i = 0; i < 40; i++) await reward(who, "gameplay", 0.01);
    const results = await Promise.all([
      ...Array.from({ length: 40 }, () => patchUsers(relaxed, who, { "balance+": 0.01 })),
      ...Array.from({ length: 40 }, (_, i) => patchUsers(relaxed, who, { name: `name ${i}` })),
    ]);
    expect(results.every((r) => r.status === 200)).toBe(true);
    expect((await admins.get(relaxed)!.collection("users").getOne(who.user.id)).balance).toBe(0.4);
    await settle(relaxed, who);
  });
});

describe("an operator who wants verified e-mail", () => {
  it("refuses rewards until the address is verified", async () => {
    const strict = await start({ env: { ZEPHION_REWARDS_NEED_VERIFIED_EMAIL: "on" } });
    try {
      const admin = await superuser(strict);
      const who = await newUser(strict);
      expect(await refusal(reward(who, "ad", 0.08))).toBe("Refused: rewards need a verified e-mail address.");
      await admin.collection("users").update(who.user.id, { verified: true });
      expect(await refusal(reward(who, "ad", 0.08))).toBe("accepted");
      await settle(strict, who);
    } finally {
      await strict.stop();
    }
  });
});
