// A player's figures on their public profile (play time, quests completed, ZC earned): always
// their own and the superusers', other players' and guests' only while public_stats is on.
import { execFileSync } from "node:child_process";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import PocketBase, { type RecordModel } from "pocketbase";
import { client, failure, newUser, reward, start, superuserClient, type SignedIn } from "./helpers";
import { backendBinary, type RunningService } from "../../testkit/service";

let service: RunningService;
let admin: PocketBase;
let alice: SignedIn;
let bob: SignedIn;

const publicKeys = ["avatar", "collectionId", "collectionName", "id", "username"];
const figureKeys = ["play_minutes", "quests_completed", "zc_earned"];
const figures = (record: RecordModel) => ({
  play_minutes: record.play_minutes,
  quests_completed: record.quests_completed,
  zc_earned: record.zc_earned,
});

// What alice's accepted rewards below add up to: 0.36 ZC of gameplay is 6 minutes (0.06 ZC a
// minute), two quests, and a sponsor clip that counts in the ZC alone.
const earned = { play_minutes: 6, quests_completed: 2, zc_earned: 0.67 };

beforeAll(async () => {
  service = await start();
  admin = await superuserClient(service);
  alice = await newUser(service, "alice_stats");
  bob = await newUser(service, "bob_stats");
});
afterAll(() => service?.stop());

// What other players and guests get of alice: by id, and in friend search.
async function seenByOthers(): Promise<RecordModel[]> {
  const guest = client(service);
  const search = (pb: PocketBase) =>
    pb.collection("users").getList(1, 8, { filter: pb.filter("username ~ {:q}", { q: "alice_stats" }), sort: "-created" });
  return [
    await bob.pb.collection("users").getOne(alice.user.id),
    await guest.collection("users").getOne(alice.user.id),
    ...(await search(bob.pb)).items,
    ...(await search(guest)).items,
  ];
}

describe("public stats", () => {
  it("are off for a new account: its owner sees the flag and zero figures, others nothing", async () => {
    const own = await alice.pb.collection("users").getOne(alice.user.id);
    expect(own.public_stats).toBe(false);
    expect(figures(own)).toEqual({ play_minutes: 0, quests_completed: 0, zc_earned: 0 });
    expect(alice.user.public_stats).toBe(false); // the sign-in's record too
    const others = await seenByOthers();
    expect(others).toHaveLength(4);
    for (const record of others) expect(Object.keys(record).sort()).toEqual(publicKeys);
  });

  it("count the accepted rewards only, for the owner while still off", async () => {
    await reward(alice, "gameplay", 0.3);
    await reward(alice, "gameplay", 0.06);
    await reward(alice, "quest", 0.08, "Daily Quest: Warmup (Play 15 mins)");
    await reward(alice, "quest", 0.15, "Daily Quest: Endurance (Play 45 mins)");
    await reward(alice, "ad", 0.08, "Sponsor clip");
    // Beyond the day's gameplay budget and an unknown type: refused, counted nowhere.
    expect((await failure(reward(alice, "gameplay", 0.5))).status).toBe(400);
    expect((await failure(reward(alice, "jackpot", 0.01))).status).toBe(400);
    // Bob's own play is his.
    await reward(bob, "gameplay", 0.12);

    expect(figures(await alice.pb.collection("users").getOne(alice.user.id))).toEqual(earned);
    expect(figures((await alice.pb.collection("users").authRefresh()).record)).toEqual(earned);
    expect(figures(await admin.collection("users").getOne(alice.user.id))).toEqual(earned);
    for (const record of await seenByOthers()) expect(Object.keys(record).sort()).toEqual(publicKeys);
  });

  it("reach other players and guests while on, and are hidden again once off", async () => {
    await alice.pb.collection("users").update(alice.user.id, { public_stats: true });
    for (const record of await seenByOthers()) {
      expect(Object.keys(record).sort()).toEqual([...publicKeys, ...figureKeys].sort());
      expect(figures(record)).toEqual(earned);
    }
    // The flag itself stays the owner's.
    expect((await bob.pb.collection("users").getOne(alice.user.id)).public_stats).toBeUndefined();
    // Bob's are still off.
    expect(Object.keys(await alice.pb.collection("users").getOne(bob.user.id)).sort()).toEqual(publicKeys);

    await alice.pb.collection("users").update(alice.user.id, { public_stats: false });
    for (const record of await seenByOthers()) expect(Object.keys(record).sort()).toEqual(publicKeys);
  });

  it("are switched by the owner alone, and the totals by nobody", async () => {
    expect((await failure(bob.pb.collection("users").update(alice.user.id, { public_stats: true }))).status).toBe(404);
    expect((await failure(client(service).collection("users").update(alice.user.id, { public_stats: true }))).status).toBe(404);
    // Hidden fields in a request are dropped, and the figures are not fields.
    await alice.pb.collection("users").update(alice.user.id, {
      gameplay_accepted: 999,
      quests_accepted: 999,
      play_minutes: 999,
      zc_earned: 999,
    });
    const own = await alice.pb.collection("users").getOne(alice.user.id);
    expect(own.public_stats).toBe(false);
    expect(figures(own)).toEqual(earned);
  });

  it("are rebuilt from the transactions when the upgrade runs on existing data", async () => {
    await service.stop();
    // Back to before this upgrade (and any later one), one migration at a time; serving again
    // applies them.
    for (let reverted = ""; !reverted.includes("_player_stats.go"); ) {
      reverted = execFileSync(backendBinary(), ["migrate", "down", "1", "--dir", service.dataDir], { input: "y\n", encoding: "utf8", stdio: ["pipe", "pipe", "pipe"] });
      expect(reverted).toMatch(/^Reverted /m);
    }
    await service.restart();
    const own = await alice.pb.collection("users").getOne(alice.user.id);
    expect(own.public_stats).toBe(false);
    expect(figures(own)).toEqual(earned);
  });
});
