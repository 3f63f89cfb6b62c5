import { act } from "react";
import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { useDomRoot } from "../../testing/domRoot";
import { FriendsDialog } from "./FriendsDialog";
import { q, search } from "./friendsTestSupport";

const dom = useDomRoot();

beforeAll(() => {
  // Nothing answers here: a search that got as far as the server would fail quietly.
  vi.stubEnv("VITE_ZEPHION_API_URL", "http://127.0.0.1:9");
});

beforeEach(() => {
  localStorage.clear();
});

function render(open: boolean, onClose = vi.fn()) {
  act(() => dom.root.render(<FriendsDialog open={open} onClose={onClose} />));
  return onClose;
}

const ana = { id: "u1", username: "ana", avatar: "", status: "online" };

describe("friends dialog", () => {
  it("opens on Add Friend with the field focused; a blank query does nothing", async () => {
    render(true);
    expect(q("[data-friends-tab=add]")?.getAttribute("aria-selected")).toBe("true");
    expect(document.activeElement).toBe(q("[data-friends-query]"));
    await search("   ");
    expect(q("[data-friends-message]")).toBeNull();
  });

  it("a one-character query finds nobody", async () => {
    render(true);
    await search("a");
    expect(q("[data-friends-message]")?.textContent).toBe("No users found matching that username.");
  });

  it("the friends tab lists the stored players, removes one, and the dialog reopens there", () => {
    localStorage.setItem("zephi_friends_guest", JSON.stringify([ana, { ...ana, id: "u2", username: "bo" }]));
    const onClose = render(true);
    expect(q("[data-friends-tab=list]")?.textContent).toBe("My Friends (2)");
    act(() => q("[data-friends-tab=list]")!.click());
    expect([...document.querySelectorAll("[data-friend-id]")].map((e) => e.textContent)).toEqual([
      "anaOnline",
      "boOnline",
    ]);
    act(() => q<HTMLButtonElement>('[data-friend-id="u1"] [aria-label="Remove Friend"]')!.click());
    expect(JSON.parse(localStorage.getItem("zephi_friends_guest")!)).toEqual([{ ...ana, id: "u2", username: "bo" }]);
    expect(q("[data-friends-tab=list]")?.textContent).toBe("My Friends (1)");

    act(() => q('[aria-label="Close"]')!.click());
    expect(onClose).toHaveBeenCalledTimes(1);
    render(false);
    render(true);
    expect(q("[data-friends-tab=list]")?.getAttribute("aria-selected")).toBe("true");
    act(() => q<HTMLButtonElement>('[aria-label="Remove Friend"]')!.click());
    expect(q("[data-friends-empty]")?.textContent).toContain("No friends added yet");
  });

  it("a press on the backdrop closes, one inside the card does not", () => {
    const onClose = render(true);
    act(() => q("[data-friends-dialog]")!.click());
    expect(onClose).not.toHaveBeenCalled();
    act(() => q(".zc-modal-backdrop")!.click());
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
