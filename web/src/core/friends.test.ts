import { beforeEach, describe, expect, it, vi } from "vitest";
import { detectLinkedAccounts, loadFriends, removeFriend, searchUsers, sendFriendRequest, type PlayerEntry } from "./friends";
import { guestUser } from "./session";

const ana: PlayerEntry = { id: "u_ana", username: "Ana", avatar: "https://cdn.test/ana.png", status: "online" };
const bo: PlayerEntry = { id: "u_bo", username: "Bo", avatar: "https://cdn.test/bo.png", status: "online" };

beforeEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
  vi.spyOn(console, "log").mockImplementation(() => {});
});

describe("friends list", () => {
  it("a guest request makes no server call, succeeds and lands in the guest's list once", async () => {
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    const guest = guestUser();
    expect(await sendFriendRequest(guest, ana)).toEqual({ success: true, message: "Friend request sent to Ana!" });
    await sendFriendRequest(guest, ana);
    await sendFriendRequest(guest, bo);
    expect(fetchSpy).not.toHaveBeenCalled();
    expect(loadFriends("guest")).toEqual([ana, bo]);
    expect(JSON.parse(localStorage.getItem("zephi_friends_guest")!)).toEqual([ana, bo]);
  });

  it("remove stores and returns the list without that id", () => {
    localStorage.setItem("zephi_friends_u1", JSON.stringify([ana, bo, ana]));
    expect(removeFriend("u1", "u_ana")).toEqual([bo]);
    expect(loadFriends("u1")).toEqual([bo]);
  });

  it.each([
    ["", "[]"],
    ["u1", "{broken"],
    ["u1", '{"id":"x"}'],
  ])("loadFriends(%j) over %j is empty", (id, stored) => {
    localStorage.setItem("zephi_friends_u1", stored);
    expect(loadFriends(id)).toEqual([]);
  });
});

describe("without a server call", () => {
  it("a query under two characters searches nothing", async () => {
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    expect(await searchUsers(" a ", "u1")).toEqual([]);
    expect(fetchSpy).not.toHaveBeenCalled();
  });

  it("a guest has no linked accounts", async () => {
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    expect(await detectLinkedAccounts("guest")).toEqual({ google: false, discord: false });
    expect(await detectLinkedAccounts("")).toEqual({ google: false, discord: false });
    expect(fetchSpy).not.toHaveBeenCalled();
  });
});
