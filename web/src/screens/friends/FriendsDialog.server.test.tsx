// The friends dialog against the backend: a player's figures appear in search results and the
// friends list only while that player shows them.
import { act } from "react";
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import PocketBase, { BaseAuthStore } from "pocketbase";
import type { RunningService } from "../../../../testkit/service";
import { freshPage, startCoreService } from "../../testing/serverSupport";
import { useDomRoot } from "../../testing/domRoot";
import { FriendsDialog } from "./FriendsDialog";
import { q, search } from "./friendsTestSupport";

const dom = useDomRoot();
let service: RunningService;
const tag = `fd${Date.now().toString(36)}`;
const players: Record<string, { id: string; pb: PocketBase }> = {};

async function player(name: string): Promise<{ id: string; pb: PocketBase }> {
  const pb = new PocketBase(service.url, new BaseAuthStore());
  const password = "correct-horse-42";
  const username = `${tag}${name}`;
  await pb.collection("users").create({ username, email: `${username}@zephion.test`, password, passwordConfirm: password });
  await pb.collection("users").authWithPassword(username, password);
  return { id: pb.authStore.record!.id, pb };
}

beforeAll(async () => {
  service = await startCoreService();
  const admin = new PocketBase(service.url, new BaseAuthStore());
  await admin.collection("_superusers").authWithPassword(service.admin.email, service.admin.password);
  players.ana = await player("ana");
  players.bo = await player("bo");
  // Ana: 75 minutes of credited play (4.5 ZC), one quest, 4.70 ZC in all; Bo: 10 minutes, hidden.
  const grant = (userId: string, grantType: string, amount: number) =>
    admin.collection("wallet_transactions").create({
      user_id: userId,
      type: "desktop_reward",
      amount,
      details: { grantType, reason: `${grantType} reward`, platform: "desktop" },
    });
  await grant(players.ana.id, "gameplay", 4.5);
  await grant(players.ana.id, "quest", 0.2);
  await grant(players.bo.id, "gameplay", 0.6);
  await players.ana.pb.collection("users").update(players.ana.id, { public_stats: true });
});
afterAll(async () => {
  await service?.stop();
});
beforeEach(() => {
  freshPage();
  vi.spyOn(console, "log").mockImplementation(() => {});
});

const rowText = (selector: string) => [...document.querySelectorAll(selector)].map((e) => e.textContent);

/** Waits for `check` to hold, letting the server's answers land inside act as React wants. */
function settled(check: () => void) {
  return vi.waitFor(async () => {
    await act(() => new Promise((r) => setTimeout(r, 50)));
    check();
  });
}

/** A search, once its results show. */
async function searchShown(text: string) {
  await search(text);
  await vi.waitFor(() => expect(q("[data-friends-results]")).not.toBeNull());
}

describe("a player's figures in the friends dialog", () => {
  it("are shown in search results for a player who shows them, and nothing for one who does not", async () => {
    act(() => dom.root.render(<FriendsDialog open onClose={() => {}} />));
    await searchShown(tag);
    expect(rowText("[data-player-id]")).toEqual([
      `${tag}boSend Request`,
      `${tag}ana1 h played · 1 quest · 4.70 ZC earnedSend Request`,
    ]);
    expect(document.querySelectorAll("[data-player-stats]")).toHaveLength(1);
  });

  it("are read afresh for the friends list, and gone once the player turns them off", async () => {
    const keep = (p: { id: string }, name: string) => ({ id: p.id, username: `${tag}${name}`, avatar: "", status: "online" });
    localStorage.setItem("zephi_friends_guest", JSON.stringify([keep(players.ana, "ana"), keep(players.bo, "bo")]));
    const open = async () => {
      act(() => dom.root.render(<FriendsDialog open onClose={() => {}} />));
      act(() => q("[data-friends-tab=list]")!.click());
    };
    await open();
    await settled(() =>
      expect(rowText("[data-friend-id]")).toEqual([`${tag}anaOnline1 h played · 1 quest · 4.70 ZC earned`, `${tag}boOnline`]),
    );
    // Never kept on this PC.
    expect(localStorage.getItem("zephi_friends_guest")).not.toContain("stats");

    // Ana hides hers, Bo shows his.
    await players.ana.pb.collection("users").update(players.ana.id, { public_stats: false });
    await players.bo.pb.collection("users").update(players.bo.id, { public_stats: true });
    act(() => dom.root.render(<FriendsDialog open={false} onClose={() => {}} />));
    await open();
    await settled(() =>
      expect(rowText("[data-friend-id]")).toEqual([`${tag}anaOnline`, `${tag}boOnline10 min played · 0 quests · 0.60 ZC earned`]),
    );
  });
});
