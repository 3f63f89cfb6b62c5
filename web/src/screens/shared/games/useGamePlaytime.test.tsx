import { act } from "react";
import { beforeEach, describe, expect, it } from "vitest";
import { recordSession, SESSIONS_KEY } from "../../../core/play";
import { useDomRoot } from "../../../testing/domRoot";
import { useGamePlaytime } from "./useGamePlaytime";

const dom = useDomRoot();

function Minutes({ games }: { games: string[] }) {
  const playtimeOf = useGamePlaytime();
  return <p>{games.map((id) => `${id}=${playtimeOf(id).trackedMinutes}`).join(" ")}</p>;
}

const session = (gameId: string, minutes: number) => ({
  gameId,
  gameName: gameId,
  minutes,
  zcEarned: 0,
  timestamp: "Just now",
  mode: "Live Session Verified",
});

describe("tracked play time", () => {
  beforeEach(() => localStorage.clear());

  it("sums the kept sessions per game, and takes in a session that ends while shown", () => {
    localStorage.setItem(
      SESSIONS_KEY,
      JSON.stringify([
        { id: "a", ...session("lol", 12) },
        { id: "b", ...session("cs2", 30) },
        { id: "c", ...session("lol", 8) },
      ]),
    );
    act(() => dom.root.render(<Minutes games={["lol", "cs2", "apex"]} />));
    expect(dom.container.textContent).toBe("lol=20 cs2=30 apex=0");

    act(() => recordSession(session("apex", 5)));
    expect(dom.container.textContent).toBe("lol=20 cs2=30 apex=5");
  });
});
