// The friends dialog in the real program with the local service: search, friend requests and
// the local friends list of a signed-in player.
import PocketBase from "pocketbase";
import { describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { shot, useFixture } from "./fixture";
import { exists, openFriendsDialog, press, signUp, sleep, text, until, type TestAccount } from "./screens-support";

const fx = useFixture();
const message = "[data-friends-message]";
const signedIn = (account: TestAccount) => fx.launchSignedIn(account);
async function openFriends(a: RunningApp): Promise<void> {
  expect(await openFriendsDialog(a.driver)).toBe(true);
}

/** Types through WebDriver into the focused search field, then submits with Enter. */
async function search(a: RunningApp, query: string): Promise<void> {
  const field = await a.driver.findElement({ css: "[data-friends-query]" });
  await field.clear();
  await field.sendKeys(query, "\uE007");
}

async function notificationsOf(account: TestAccount) {
  const pb = new PocketBase(fx.service.url);
  await pb.collection("users").authWithPassword(account.email, account.password);
  return pb.collection("notifications").getFullList({ filter: pb.filter("user_id = {:id}", { id: account.id }) });
}

describe("friends dialog", () => {
  it("a second request to a player while the first waits is refused: one notification and one friends-list entry", async () => {
    const tag = Date.now().toString(36);
    const sender = await signUp(fx.service.url, `snd${tag}`);
    const target = await signUp(fx.service.url, `tgt${tag}`);
    const a = await signedIn(sender);
    await openFriends(a);
    expect(await a.driver.executeScript("return document.activeElement?.hasAttribute('data-friends-query')")).toBe(true);

    // The shared part of both names finds the other player, never the sender.
    await search(a, tag);
    const rows = '[data-friends-results] [data-player-id]';
    expect(await until(() => exists(a.driver, rows), 10_000)).toBe(true);
    const found = (await a.driver.executeScript(
      `return [...document.querySelectorAll(arguments[0])].map((r) => r.dataset.playerId);`,
      rows,
    )) as string[];
    expect(found).toEqual([target.id]);

    const sendButton = `[data-player-id="${target.id}"] button`;
    for (const said of [`Friend request sent to ${target.username}!`, "You already sent this player a friend request."]) {
      await press(a.driver, sendButton);
      expect(await until(async () => (await text(a.driver, message)) === said, 10_000)).toBe(true);
    }
    await sleep(300);
    await shot(a, "friends-request-waiting.png");

    const notes = await notificationsOf(target);
    expect(notes).toHaveLength(1);
    for (const note of notes) {
      expect(note).toMatchObject({
        type: "friend_request",
        title_en: "New Friend Request",
        body_en: `${sender.username} sent you a friend request from Zephion Desktop.`,
        is_read: false,
        data: { senderId: sender.id, senderUsername: sender.username, type: "friend_request" },
      });
    }

    expect(await text(a.driver, "[data-friends-tab=list]")).toBe("My Friends (1)");
    await press(a.driver, "[data-friends-tab=list]");
    expect(await text(a.driver, `[data-friend-id="${target.id}"] .zc-fr-name`)).toBe(target.username);
    await sleep(300);
    await shot(a, "friends-list.png");
    await press(a.driver, `[data-friend-id="${target.id}"] button[aria-label="Remove Friend"]`);
    expect(await until(() => exists(a.driver, "[data-friends-empty]"))).toBe(true);
    expect(await text(a.driver, "[data-friends-tab=list]")).toBe("My Friends (0)");
  });

  it('a one-character search shows "No users found matching that username."', async () => {
    const a = await signedIn(await signUp(fx.service.url, "solo"));
    await openFriends(a);
    await search(a, "s");
    expect(
      await until(async () => (await text(a.driver, message)) === "No users found matching that username.", 5000),
    ).toBe(true);
    expect(await exists(a.driver, "[data-friends-results]")).toBe(false);
    await sleep(300);
    await shot(a, "friends-search.png");
  });
});
