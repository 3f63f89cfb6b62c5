import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emit } from "./events";
import {
  friendRequestNotice,
  newlyDone,
  notify,
  sessionSummary,
  startDesktopNotifications,
  streakReminderDue,
} from "./notifications";
import { freshQuestState, type QuestState } from "./quests";
import { writeSetting } from "./settings";

const invoke = vi.fn<(command: string, args?: object) => Promise<unknown>>();
beforeEach(() => {
  localStorage.clear();
  invoke.mockReset().mockResolvedValue(null);
  vi.stubGlobal("__ZEPHION_HOST__", { invoke, listen: vi.fn(() => Promise.resolve(() => undefined)) });
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

const sent = () => invoke.mock.calls.filter(([c]) => c === "plugin:notification|notify").map(([, a]) => a);
const day = (patch: Partial<QuestState> = {}): QuestState => ({ ...freshQuestState("2027-01-01"), ...patch });

describe("what deserves a notification", () => {
  it.each([
    ["nothing changed", day(), day(), []],
    ["a quest done", day(), day({ play15: true }), ["Warmup (Play 15 mins): your ZC are in your balance."]],
    ["a win to claim", day(), day({ winMatchReady: true }), ["Competitive (Win 1 match): your reward is ready to claim."]],
    ["the claim of that win", day({ winMatchReady: true }), day({ winMatch: true }), []],
    ["already done", day({ play15: true }), day({ play15: true, adsWatchedToday: 2 }), []],
    ["a new day", day({ play15: true }), day({ date: "2027-01-02", play15: true }), ["Warmup (Play 15 mins): your ZC are in your balance."]],
  ])("%s", (_, before, after, bodies) => {
    expect(newlyDone(before, after).map((n) => n.body)).toEqual(bodies);
  });

  it("one summary per session, none for a session that earned nothing", () => {
    const session = { gameId: "cs2", gameName: "Counter-Strike 2", minutesPlayed: 12.4, coinsEarned: 0.236, isActive: false };
    expect(sessionSummary(session)).toEqual({
      title: "ZephiCoins earned",
      body: "You earned 0.24 ZC in 12 min of Counter-Strike 2.",
      screen: "rewards",
    });
    expect(sessionSummary({ ...session, coinsEarned: 0.001 })).toBeUndefined();
  });

  it.each([
    ["17:59, unclaimed", 17, true, null, false],
    ["18:00, unclaimed", 18, true, null, true],
    ["evening, claimed", 20, false, null, false],
    ["evening, reminded today", 20, true, "TODAY", false],
    ["evening, reminded yesterday", 20, true, "2000-01-01", true],
  ])("streak reminder %s", (_, hour, canClaim, reminded, due) => {
    const now = new Date(2027, 0, 1, hour, 0);
    const today = now.toISOString().slice(0, 10);
    expect(streakReminderDue(now, canClaim, reminded === "TODAY" ? today : reminded)).toBe(due);
  });
});

describe("sending", () => {
  it("the evening reminder for an unclaimed streak comes once a day", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2027, 0, 1, 19, 30));
    startDesktopNotifications("u2", day())();
    await vi.waitFor(() => expect(sent()).toHaveLength(1));
    expect(sent()[0]).toMatchObject({ title: "Your streak is waiting", screen: "rewards" });
    startDesktopNotifications("u2", day())();
    await new Promise((r) => setTimeout(r, 20));
    expect(sent()).toHaveLength(1);
  });

  it("each switch stops its own kind, and the sound switch sets the hint", async () => {
    // A morning: no streak reminder joins in.
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2027, 0, 1, 9, 0));
    const stop = startDesktopNotifications("u1", day());
    writeSetting("notify_zc_earned", false);
    writeSetting("notify_sound", false);
    emit("zephi_quests_updated", day({ play45: true }));
    emit("zephi_session_stopped", { gameId: "cs2", gameName: "CS2", minutesPlayed: 3, coinsEarned: 0.06, isActive: false });
    stop();
    emit("zephi_quests_updated", day({ play45: true, watchAd: true }));
    await vi.waitFor(() => expect(sent()).toHaveLength(1));
    expect(sent()[0]).toEqual({
      title: "Quest completed",
      body: "Endurance (Play 45 mins): your ZC are in your balance.",
      screen: "quests",
      sound: false,
    });
  });

  it("outside the host, or refused by it, nothing is thrown", async () => {
    invoke.mockRejectedValue("no service");
    await expect(notify("notify_streak", { title: "t", body: "b", screen: "home" })).resolves.toBe(false);
    vi.unstubAllGlobals();
    await expect(notify("notify_streak", { title: "t", body: "b", screen: "home" })).resolves.toBe(false);
  });
});

describe("friend requests", () => {
  it.each([
    [{ type: "friend_request", title: "New Friend Request", body: "x", senderUsername: "ana" }, "ana wants to add you as a friend."],
    [{ type: "friend_request", title: "", body: "Someone sent you a request", senderUsername: " " }, "Someone sent you a request"],
    [{ type: "system", title: "Maintenance", body: "Tonight", senderUsername: "" }, undefined],
  ])("%j reads %j", (incoming, body) => {
    expect(friendRequestNotice(incoming)?.body).toBe(body);
  });
});
