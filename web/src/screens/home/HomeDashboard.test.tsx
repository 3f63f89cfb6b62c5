import { act, useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SUPPORTED_GAMES } from "../../core/games";
import { getActiveSession, stopSession } from "../../core/play";
import { emit } from "../../core/events";
import { guestUser, type UserRecord } from "../../core/session";
import { useDomRoot } from "../../testing/domRoot";
import { HomeDashboard } from "./HomeDashboard";
import { SPONSOR_ENTRIES } from "./sponsorEntries";

const dom = useDomRoot();
const sponsor = vi.fn();
const signIn = vi.fn();
let current: UserRecord;

function Harness({ initial }: { initial: UserRecord }) {
  const [user, setUser] = useState(initial);
  current = user;
  return (
    <HomeDashboard
      user={user}
      onUserChange={(next) => setUser((u) => next(u))}
      onSponsorRequest={sponsor}
      onSignInRequest={signIn}
    />
  );
}

const q = <T extends Element = HTMLElement>(s: string) => dom.container.querySelector<T>(s);
const all = (s: string) => [...dom.container.querySelectorAll<HTMLElement>(s)];
const press = (s: string) => act(() => q<HTMLElement>(s)!.click());

async function mount(user: UserRecord = guestUser()) {
  await act(async () => dom.root.render(<Harness initial={user} />));
}

beforeEach(() => {
  localStorage.clear();
  sponsor.mockReset();
  signIn.mockReset();
});

afterEach(() => {
  stopSession();
  vi.useRealTimers();
});

describe("sponsor card", () => {
  it("rotates every 7 s, never while the pointer rests on it, and a dot picks an entry", async () => {
    vi.useFakeTimers();
    await mount();
    const index = () => q("[data-sponsor-card]")!.getAttribute("data-sponsor-index");
    const title = () => q("[data-sponsor-title]")!.textContent;
    const shownImage = () => q("[data-sponsor-image]")!.getAttribute("src");
    const images = Array.from(document.querySelectorAll(".zc-sponsor-media img"));
    expect(title()).toBe("SteelSeries · Arctis Nova Pro Wireless");
    expect(shownImage()).toBe("/sponsors/steelseries-nova.svg");
    act(() => vi.advanceTimersByTime(6999));
    expect(index()).toBe("0");
    act(() => vi.advanceTimersByTime(1));
    expect(title()).toBe("Opera GX · The Browser Built For Gamers");
    expect(shownImage()).toBe("/sponsors/opera-gx.svg");
    // A rotation shows another loaded picture; no image is given a new source to fetch.
    expect(Array.from(document.querySelectorAll(".zc-sponsor-media img"))).toEqual(images);
    expect(images.map((img) => img.getAttribute("src"))).toEqual(SPONSOR_ENTRIES.map((e) => e.image));

    // React's mouseenter/leave come from mouseover/out.
    act(() => q("[data-sponsor-card]")!.dispatchEvent(new MouseEvent("mouseover", { bubbles: true })));
    act(() => vi.advanceTimersByTime(30_000));
    expect(index()).toBe("1");
    act(() => q("[data-sponsor-card]")!.dispatchEvent(new MouseEvent("mouseout", { bubbles: true, relatedTarget: document.body })));
    // Leaving starts a fresh period.
    act(() => vi.advanceTimersByTime(6999));
    expect(index()).toBe("1");
    act(() => vi.advanceTimersByTime(1));
    expect(index()).toBe("2");
    act(() => vi.advanceTimersByTime(7000));
    expect(index()).toBe("0");

    press('button[aria-label="Slide 3"]');
    expect(title()).toBe("HyperX · Cloud III Spatial Audio Headset");
    expect(sponsor).not.toHaveBeenCalled();
  });

  it("does not rotate while the window is hidden or minimised", async () => {
    vi.useFakeTimers();
    const setHidden = (hidden: boolean) => {
      Object.defineProperty(document, "visibilityState", {
        configurable: true,
        get: () => (hidden ? "hidden" : "visible"),
      });
      act(() => {
        document.dispatchEvent(new Event("visibilitychange"));
      });
    };
    try {
      await mount();
      const index = () => q("[data-sponsor-card]")!.getAttribute("data-sponsor-index");
      setHidden(true);
      act(() => vi.advanceTimersByTime(60_000));
      expect(index()).toBe("0");
      setHidden(false);
      act(() => vi.advanceTimersByTime(7000));
      expect(index()).toBe("1");
    } finally {
      Reflect.deleteProperty(document, "visibilityState");
    }
  });

  it("asks for a clip from the card and its button; Report Ad only changes its own text", async () => {
    await mount();
    press("[data-report-ad]");
    expect(q("[data-report-ad]")!.textContent).toBe("Reported");
    expect(sponsor).not.toHaveBeenCalled();
    press("[data-sponsor-cta]");
    expect(sponsor).toHaveBeenCalledTimes(1);
    press(".zc-sponsor-media");
    expect(sponsor).toHaveBeenCalledTimes(2);
  });
});

describe("tracker strip", () => {
  it("a guest gets Sign in and no PRO pill; a signed-in user gets PRO and Earn ZephiCoins", async () => {
    await mount();
    expect(q("[data-pro-pill]")).toBeNull();
    press("[data-strip-signin]");
    expect(signIn).toHaveBeenCalledTimes(1);
    dom.remount();
    await mount({ ...guestUser(), id: "u1", username: "ana", isPlatformAuth: true, zephiCoins: 12.5 });
    expect(q("[data-pro-pill]")!.textContent).toBe("PRO");
    expect(q("[data-profile-balance]")!.textContent).toBe("12.50 ZC($1.25)");
    press('button[aria-label="Earn ZephiCoins"]');
    expect(sponsor).toHaveBeenCalledTimes(1);
  });

  it("redraws on session events and shows the live session in the meter cell", async () => {
    await mount();
    expect(q("[data-strip-meter]")!.dataset.stripMeter).toBe("idle");
    press('[data-suggest="cs2"]');
    press('[data-fav-card="cs2"] [data-fav-action="launch"]');
    expect(q("[data-strip-meter]")!.dataset.stripMeter).toBe("tracking");
    expect(q("[data-session-game]")!.textContent).toBe("Counter-Strike 2");
    act(() => stopSession());
    expect(q("[data-strip-meter]")!.dataset.stripMeter).toBe("idle");
  });
});

describe("favourite games", () => {
  it("pins Valorant alone from the hint box; Launch turns into Stop (0m) at once", async () => {
    await mount();
    expect(all("[data-suggest]").map((b) => b.textContent)).toEqual([
      "+ Pin League of Legends",
      "+ Pin Counter-Strike 2",
      "+ Pin Valorant",
    ]);
    press('[data-suggest="valorant"]');
    expect(q("[data-fav-hint]")).toBeNull();
    expect(all("[data-fav-card]").map((c) => c.dataset.favCard)).toEqual(["valorant"]);
    expect(current.favoriteGames).toEqual(["valorant"]);

    press('[data-fav-card="valorant"] [data-fav-action="launch"]');
    expect(q('[data-fav-card="valorant"] [data-fav-action]')!.textContent).toBe("Stop (0m)");
    expect(q('[data-fav-card="valorant"]')!.classList.contains("zc-active")).toBe(true);
    expect(getActiveSession()).toMatchObject({ gameId: "valorant", isActive: true });
    act(() => emit("zephi_session_tick", { ...getActiveSession()!, minutesPlayed: 4, coinsEarned: 0.012 }));
    expect(q('[data-fav-card="valorant"] [data-fav-status]')!.textContent).toBe("Live: 4m (+0.01 ZC)");

    press('[data-fav-card="valorant"] [data-fav-action="stop"]');
    expect(getActiveSession()).toBeNull();
    press('[data-fav-card="valorant"] [data-unpin]');
    expect(q("[data-fav-hint]")).not.toBeNull();
  });

  it("the picker opens in the page, toggles pins, and closes beside the panel or on Close", async () => {
    await mount();
    press("[data-fav-add]");
    expect(all("[data-picker-row]")).toHaveLength(SUPPORTED_GAMES.length);
    press('[data-picker-toggle="wow"]');
    press('[data-picker-toggle="lol"]');
    expect(q('[data-picker-toggle="wow"]')!.textContent).toBe("Pinned");
    expect(all("[data-fav-card]").map((c) => c.dataset.favCard)).toEqual(["lol", "wow"]);
    // A click inside the panel keeps it open; beside it, it closes.
    press(".zc-picker-panel");
    expect(q("[data-fav-picker]")).not.toBeNull();
    press("[data-fav-picker]");
    expect(q("[data-fav-picker]")).toBeNull();
    press("[data-fav-add]");
    press('[data-fav-picker] button[aria-label="Close"]');
    expect(q("[data-fav-picker]")).toBeNull();
    // From the keyboard: Escape closes it and focus goes back to the add card.
    act(() => q<HTMLElement>("[data-fav-add]")!.focus());
    press("[data-fav-add]");
    act(() => q<HTMLElement>('[data-picker-toggle="apex"]')!.focus());
    act(() => {
      document.activeElement!.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }));
    });
    expect(q("[data-fav-picker]")).toBeNull();
    expect(document.activeElement).toBe(q("[data-fav-add]"));
  });

  it("outside the host My Games ends with the empty line, whatever the onboarding picked", async () => {
    localStorage.setItem("zephi_desktop_preferences", JSON.stringify({ games: ["wow", "cs2"] }));
    await mount();
    // Outside the host the first scan answers with nothing at once; the stored pick shows until then.
    expect(all("[data-my-game]").map((c) => c.dataset.myGame)).toEqual([]);
    expect(q("[data-my-games-empty]")!.textContent).toBe(
      "No installed games detected yet. Launch your game or click rescan.",
    );
  });
});

describe("listeners", () => {
  it("every window listener the dashboard adds is removed when the tab is left", async () => {
    const added = new Map<string, number>();
    const realAdd = window.addEventListener.bind(window);
    const realRemove = window.removeEventListener.bind(window);
    const count = (type: string, by: number) => {
      if (type.startsWith("zephi_")) added.set(type, (added.get(type) ?? 0) + by);
    };
    const add = vi.spyOn(window, "addEventListener").mockImplementation((type, listener, options) => {
      count(type, 1);
      realAdd(type, listener, options);
    });
    const remove = vi.spyOn(window, "removeEventListener").mockImplementation((type, listener, options) => {
      count(type, -1);
      realRemove(type, listener, options);
    });
    await mount();
    press('[data-suggest="lol"]');
    expect([...added.values()].some((n) => n > 0)).toBe(true);
    dom.remount();
    add.mockRestore();
    remove.mockRestore();
    expect([...added.entries()].filter(([, n]) => n !== 0)).toEqual([]);
  });
});
