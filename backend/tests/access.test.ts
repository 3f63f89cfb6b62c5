import { afterAll, beforeAll, describe, expect, it } from "vitest";
import PocketBase from "pocketbase";
import { client, failure, newUser, start, type SignedIn } from "./helpers";
import type { RunningService } from "../../testkit/service";

let service: RunningService;
let alice: SignedIn;
let bob: SignedIn;
let admin: PocketBase;

const adminEnv = { ZEPHION_ADMIN_EMAIL: "admin@example.test", ZEPHION_ADMIN_PASSWORD: "admin-password-1" };

beforeAll(async () => {
  service = await start({ env: adminEnv });
  alice = await newUser(service, "alice_access");
  bob = await newUser(service, "bob_access");
  admin = client(service);
  await admin.collection("_superusers").authWithPassword(adminEnv.ZEPHION_ADMIN_EMAIL, adminEnv.ZEPHION_ADMIN_PASSWORD);
});
afterAll(() => service?.stop());

function friendRequest(from: SignedIn, to: string) {
  return {
    user_id: to,
    type: "friend_request",
    title_en: "New Friend Request",
    title_ar: "طلب صداقة جديد",
    body_en: `${from.user.username} sent you a friend request from Zephion Desktop.`,
    body_ar: `أرسل لك ${from.user.username} طلب صداقة من تطبيق سطح المكتب.`,
    is_read: false,
    data: { senderId: from.user.id, senderUsername: from.user.username, type: "friend_request" },
  };
}

describe("users", () => {
  it("lets anyone list and view users but shows e-mail only to its owner", async () => {
    const guest = client(service);
    const listed = await guest.collection("users").getFullList({ filter: guest.filter("username ~ {:q}", { q: "_access" }) });
    expect(listed.map((u) => u.username).sort()).toEqual(["alice_access", "bob_access"]);
    expect(listed.every((u) => u.email === undefined)).toBe(true);
    expect((await bob.pb.collection("users").getOne(alice.user.id)).email).toBeUndefined();
    expect((await alice.pb.collection("users").getOne(alice.user.id)).email).toBe(alice.user.email);
  });

  it("finds users by a search ending in a backslash", async () => {
    const guest = client(service);
    const found = await guest.collection("users").getFullList({ filter: guest.filter("username ~ {:q}", { q: "alice_access\\" }) });
    expect(found).toEqual([]);
    const plain = await guest.collection("users").getFullList({ filter: guest.filter("username ~ {:q}", { q: "alice_acc" }) });
    expect(plain.map((u) => u.username)).toEqual(["alice_access"]);
  });

  it("refuses filters and sorts on hidden e-mail addresses", async () => {
    const probe = bob.pb.filter("email ~ {:d}", { d: "example.test" });
    expect((await failure(bob.pb.collection("users").getFullList({ filter: probe }))).status).toBe(400);
    const sorted = bob.pb.collection("users").getFullList({ filter: bob.pb.filter("username ~ {:q}", { q: "_access" }), sort: "email" });
    expect((await failure(sorted)).status).toBe(400);
  });

  it("lets a user change only their own record, never another's balance or their role", async () => {
    const e = await failure(bob.pb.collection("users").update(alice.user.id, { "balance+": 100 }));
    expect(e.status).toBe(404);
    expect((await failure(client(service).collection("users").update(alice.user.id, { name: "x" }))).status).toBe(404);
    expect((await failure(alice.pb.collection("users").update(alice.user.id, { role: "admin" }))).status).toBe(404);
    expect((await failure(alice.pb.collection("users").update(alice.user.id, { verified: true }))).status).toBe(404);
    expect((await failure(bob.pb.collection("users").delete(alice.user.id))).status).toBe(404);
    const fresh = await admin.collection("users").getOne(alice.user.id);
    expect(fresh.balance).toBe(0);
    expect(fresh.email).toBe(alice.user.email);
  });
});

describe("wallet transactions", () => {
  it("are created and listed only for the signed-in user", async () => {
    const tx = { type: "desktop_reward", amount: 0.05, details: { grantType: "gameplay", reason: "Gameplay reward", platform: "desktop" } };
    await alice.pb.collection("wallet_transactions").create({ user_id: alice.user.id, ...tx });
    const forOther = await failure(alice.pb.collection("wallet_transactions").create({ user_id: bob.user.id, ...tx }));
    expect(forOther.status).toBe(400);
    expect(forOther.response.data).toEqual({});
    expect((await failure(client(service).collection("wallet_transactions").create({ user_id: alice.user.id, ...tx }))).status).toBe(400);

    const mine = await alice.pb.collection("wallet_transactions").getFullList();
    expect(mine).toHaveLength(1);
    expect(await bob.pb.collection("wallet_transactions").getFullList({ filter: `user_id = "${alice.user.id}"` })).toEqual([]);
    expect((await failure(bob.pb.collection("wallet_transactions").getOne(mine[0].id))).status).toBe(404);
    expect((await failure(alice.pb.collection("wallet_transactions").update(mine[0].id, { amount: 9 }))).status).toBe(403);
  });

  it("turn desktop rewards into grants the owner can list", async () => {
    const grants = await alice.pb.collection("desktop_reward_grants").getList(1, 30, {
      filter: alice.pb.filter("user_id = {:id}", { id: alice.user.id }),
      sort: "-created",
    });
    expect(grants.items).toHaveLength(1);
    expect(grants.items[0]).toMatchObject({ amount: 0.05, grant_type: "gameplay", decision_reason: "Gameplay reward" });
    expect((await bob.pb.collection("desktop_reward_grants").getList(1, 30)).totalItems).toBe(0);
    expect((await failure(alice.pb.collection("desktop_reward_grants").create({ user_id: alice.user.id, amount: 99 }))).status).toBe(403);
  });

  it("refuse a desktop reward whose details are not text, storing nothing", async () => {
    const who = await newUser(service);
    const details = { grantType: 5, reason: ["x"], platform: "desktop" };
    const e = await failure(who.pb.collection("wallet_transactions").create({ user_id: who.user.id, type: "desktop_reward", amount: 0.01, details }));
    expect(e.status).toBe(400);
    expect(e.message).toBe("Refused: unknown grant type.");
    expect(await who.pb.collection("desktop_reward_grants").getFullList()).toEqual([]);
    expect(await who.pb.collection("wallet_transactions").getFullList()).toEqual([]);
  });
});

describe("owner-only collections", () => {
  it("list discord accounts and external auths only for their owner; guests get an empty list", async () => {
    await admin.collection("discord_accounts").create({ user_id: alice.user.id, discord_id: "123", username: "alice#1" });
    await admin.collection("_externalAuths").create({ collectionRef: "_pb_users_auth_", recordRef: alice.user.id, provider: "google", providerId: "g-1" });

    expect((await alice.pb.collection("discord_accounts").getList(1, 1, { filter: alice.pb.filter("user_id = {:id}", { id: alice.user.id }) })).totalItems).toBe(1);
    expect((await bob.pb.collection("discord_accounts").getList(1, 1, { filter: bob.pb.filter("user_id = {:id}", { id: alice.user.id }) })).totalItems).toBe(0);

    const own = await alice.pb.collection("_externalAuths").getFullList({ filter: alice.pb.filter("recordRef = {:id}", { id: alice.user.id }) });
    expect(own.map((x) => x.provider)).toEqual(["google"]);
    expect(await bob.pb.collection("_externalAuths").getFullList()).toEqual([]);
    expect(await client(service).collection("_externalAuths").getFullList()).toEqual([]);
    expect((await failure(alice.pb.collection("_externalAuths").create({ collectionRef: "x", recordRef: alice.user.id, provider: "discord", providerId: "1" }))).status).toBe(403);
  });

  it("lets a signed-in user send another a friend request the recipient alone can read", async () => {
    await bob.pb.collection("notifications").create(friendRequest(bob, alice.user.id));
    expect((await failure(bob.pb.collection("notifications").create(friendRequest(bob, alice.user.id)))).status).toBe(400);
    const inbox = await alice.pb.collection("notifications").getFullList();
    expect(inbox).toHaveLength(1);
    expect(inbox[0]).toMatchObject({ type: "friend_request", is_read: false, data: { senderId: bob.user.id } });
    expect(await bob.pb.collection("notifications").getFullList()).toEqual([]);

    const read = await alice.pb.collection("notifications").update(inbox[0].id, { is_read: true });
    expect(read.is_read).toBe(true);
    expect((await failure(alice.pb.collection("notifications").update(inbox[0].id, { body_en: "changed" }))).status).toBe(404);
  });

  it.each([
    ["a guest", () => client(service), () => friendRequest(bob, alice.user.id)],
    ["a request to oneself", () => bob.pb, () => friendRequest(bob, bob.user.id)],
    ["another type", () => bob.pb, () => ({ ...friendRequest(bob, alice.user.id), type: "reward" })],
  ])("refuses a notification from %s", async (_name, who, body) => {
    const e = await failure(who().collection("notifications").create(body()));
    expect(e.status).toBe(400);
  });

  it("refuses a friend request to a user that does not exist", async () => {
    const e = await failure(bob.pb.collection("notifications").create(friendRequest(bob, "nosuchuser12345")));
    expect(e.status).toBe(400);
    expect(e.response.data.user_id).toBeDefined();
  });
});
