import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import PocketBase, { BaseAuthStore } from "pocketbase";
import type { RunningService } from "../../../testkit/service";
import { authRecord, authToken, saveAuth } from "./backend";
import { detectLinkedAccounts, loadFriends, searchUsers, sendFriendRequest } from "./friends";
import { getCurrentUser, registerAccount, signOut, type UserRecord } from "./session";
import { freshPage, startCoreService } from "../testing/serverSupport";

let service: RunningService;
const password = "correct-horse-42";
const tag = Date.now().toString(36);
let alice: UserRecord;
let bob: UserRecord;

beforeAll(async () => {
  service = await startCoreService();
  freshPage();
  bob = await registerAccount(`fr${tag}bob`, `fr${tag}bob@zephion.test`, password);
  signOut();
  alice = await registerAccount(`fr${tag}alice`, `fr${tag}alice@zephion.test`, password);
});
afterAll(async () => {
  await service?.stop();
});
beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
});

async function notificationsOf(email: string) {
  const pb = new PocketBase(service.url, new BaseAuthStore());
  await pb.collection("users").authWithPassword(email, password);
  return pb.collection("notifications").getFullList({ filter: pb.filter("type = {:t}", { t: "friend_request" }) });
}

describe("search", () => {
  it("a signed-in user finds others by part of the name, never themself", async () => {
    expect(getCurrentUser().id).toBe(alice.id);
    const found = await searchUsers(`  fr${tag} `, alice.id);
    expect(found).toEqual([{ id: bob.id, username: bob.username, avatar: expect.stringContaining("seed="), status: "online" }]);
  });

  it("a guest search may list any account, newest first", async () => {
    const found = await searchUsers(`fr${tag}`, "guest");
    expect(found.map((p) => p.id)).toEqual([alice.id, bob.id]);
  });

  it.each([
    `fr${tag}" || username != "`,
    `fr${tag}\\" || id != "`,
    `" || id != "x`,
    `fr${tag}\\`,
  ])("the query %j reaches the server as one value", async (query) => {
    expect(await searchUsers(query, "guest")).toEqual([]);
  });
});

describe("friend requests", () => {
  it("a second request while the first waits is refused: one notification and one list entry", async () => {
    const target = (await searchUsers(`fr${tag}bob`, alice.id))[0];
    const sender = getCurrentUser();
    expect(await sendFriendRequest(sender, target)).toEqual({ success: true, message: `Friend request sent to ${bob.username}!` });
    expect(await sendFriendRequest(sender, target)).toEqual({ success: false, message: "You already sent this player a friend request." });
    expect(loadFriends(alice.id).map((p) => p.id)).toEqual([bob.id]);
    const notes = await notificationsOf(bob.email);
    expect(notes).toHaveLength(1);
    expect(notes[0]).toMatchObject({
      user_id: bob.id,
      type: "friend_request",
      title_en: "New Friend Request",
      title_ar: "طلب صداقة جديد",
      body_en: `${alice.username} sent you a friend request from Zephion Desktop.`,
      body_ar: `أرسل لك ${alice.username} طلب صداقة من تطبيق سطح المكتب.`,
      is_read: false,
      data: { senderId: alice.id, senderUsername: alice.username, type: "friend_request" },
    });
  });

  it("a refused request stores nothing and reports the failure", async () => {
    const ghost = { id: "nosuchuser0000", username: "Ghost", avatar: "", status: "online" as const };
    await service.stop();
    try {
      const result = await sendFriendRequest(getCurrentUser(), ghost);
      expect(result.success).toBe(false);
      expect(result.message).not.toBe("");
      expect(loadFriends(alice.id).some((p) => p.id === ghost.id)).toBe(false);
    } finally {
      await service.restart();
    }
  });
});

describe("linked accounts", () => {
  it("none for a plain e-mail account; Google for a consumer mail address in capitals", async () => {
    expect(await detectLinkedAccounts(alice.id)).toEqual({ google: false, discord: false });
    saveAuth(authToken(), { ...authRecord()!, email: `FR${tag}ALICE@GMAIL.COM` });
    expect(await detectLinkedAccounts(alice.id)).toEqual({ google: true, discord: false });
  });
});
