// My Games and the Games tab against a stand-in host whose scans answer when the test says.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { useDomRoot } from "../../testing/domRoot";
import { GamesTab } from "./GamesTab";
import { MyGames } from "../shared/games/MyGames";

const dom = useDomRoot();
let pending: ((ids: string[]) => void)[] = [];

beforeEach(() => {
  localStorage.clear();
  pending = [];
  window.__ZEPHION_HOST__ = {
    invoke: (command: string) =>
      command === "scan_installed_games"
        ? new Promise<unknown>((resolve) => pending.push(resolve))
        : Promise.reject(new Error("unexpected command")),
    listen: () => Promise.resolve(() => undefined),
  };
});

afterEach(() => {
  delete window.__ZEPHION_HOST__;
});

const q = <T extends Element = HTMLElement>(s: string) => dom.container.querySelector<T>(s);
const all = (s: string) => [...dom.container.querySelectorAll<HTMLElement>(s)];
const answer = (i: number, ids: string[]) => act(async () => pending[i]!(ids));

describe("My Games", () => {
  it("shows the onboarding's pick while the first scan runs, then the scan's games in catalogue order", async () => {
    localStorage.setItem("zephi_desktop_preferences", JSON.stringify({ games: ["wow", "cs2"], autoStartup: true }));
    await act(async () => dom.root.render(<MyGames favoriteIds={["lol"]} onToggleFavorite={() => {}} lastScannedText="Just now" />));
    expect(all("[data-my-game]").map((c) => c.dataset.myGame)).toEqual(["cs2", "wow"]);
    expect(q<HTMLButtonElement>("[data-rescan]")!.disabled).toBe(true);
    expect(q("[data-my-games-empty]")).toBeNull();

    await answer(0, ["warframe", "lol"]);
    expect(all("[data-my-game]").map((c) => c.dataset.myGame)).toEqual(["lol", "warframe"]);
    expect(q("[data-ready-count]")!.textContent).toBe("2 ready");
    expect(q('[data-heart="lol"]')!.getAttribute("title")).toBe("Remove from favorites");
    expect(q('[data-heart="warframe"]')!.getAttribute("title")).toBe("Add to favorites");

    // A rescan that finds nothing leaves the empty line once it answers.
    act(() => q<HTMLButtonElement>("[data-rescan]")!.click());
    expect(q<HTMLButtonElement>("[data-rescan]")!.disabled).toBe(true);
    await answer(1, []);
    expect(q("[data-my-games-empty]")).not.toBeNull();
    expect(q("[data-ready-count]")!.textContent).toBe("0 ready");
  });
});

describe("Games tab", () => {
  it("its first scan is quiet; Scan PC reads Scanning... until it answers; the last scan to answer wins", async () => {
    await act(async () => dom.root.render(<GamesTab />));
    const button = () => q<HTMLButtonElement>("[data-scan-pc]")!;
    expect([button().textContent, button().disabled]).toEqual(["Scan PC", false]);

    act(() => button().click());
    expect([button().textContent, button().disabled]).toEqual(["Scanning...", true]);
    // The button's scan answers first; the background scan, answering later, wins.
    await answer(1, ["cs2"]);
    expect([button().textContent, button().disabled]).toEqual(["Scan PC", false]);
    expect(q('[data-games-card="cs2"]')!.dataset.installed).toBe("true");
    await answer(0, ["lol"]);
    expect(all('[data-installed="true"]').map((c) => c.dataset.gamesCard)).toEqual(["lol"]);
    expect(q('[data-games-card="cs2"] button')).toBeNull();
  });
});
