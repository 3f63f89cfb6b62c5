import { describe, expect, it } from "vitest";
import {
  capPercentage,
  experienceFor,
  favouriteStatusLine,
  levelFor,
  nextSponsorIndex,
  pinnedGames,
} from "./homeLogic";
import { earnedTotal } from "../../core/play";

describe("level and experience", () => {
  it.each([
    [0, 1, 0],
    [0.99, 1, 99],
    [1, 2, 0],
    [1.99, 2, 99],
    [2.37, 3, 37],
    // Binary fractions: 0.29 * 100 and 1.15 * 100 fall just under the whole hundredth.
    [0.29, 1, 29],
    [1.15, 2, 15],
    [4.35, 5, 35],
    [100.01, 101, 1],
  ])("%s ZC is level %s with %s / 100 XP", (total, level, xp) => {
    expect(levelFor(total)).toBe(level);
    expect(experienceFor(total)).toBe(xp);
  });

  it("counts from the lifetime total, or the balance while that is 0 or absent", () => {
    expect(earnedTotal({ lifetimeEarned: 2.37, zephiCoins: 9 })).toBe(2.37);
    expect(earnedTotal({ lifetimeEarned: 0, zephiCoins: 1.5 })).toBe(1.5);
    expect(earnedTotal({ zephiCoins: 1.5 })).toBe(1.5);
    expect(earnedTotal({ lifetimeEarned: "junk", zephiCoins: undefined })).toBe(0);
  });
});

describe("daily cap meter", () => {
  it.each([
    [0, 0],
    [0.45, 75],
    [0.3, 50],
    [0.59, 98],
    [0.6, 100],
    [0.9, 100],
  ])("%s of 0.6 ZC reads %s %%", (today, percent) => {
    expect(capPercentage(today, 0.6)).toBe(percent);
  });
});

describe("favourite cards", () => {
  const live = { gameId: "cs2", gameName: "Counter-Strike 2", minutesPlayed: 7, coinsEarned: 0.021, isActive: true };

  it.each([
    ["the live game", live, "cs2", { hours: 3, earnedZc: 1 }, "Live: 7m (+0.02 ZC)"],
    ["another game with hours", live, "lol", { hours: 1.5, earnedZc: 0.4 }, "1.5h played · +0.40 ZC"],
    ["no session, no hours", null, "lol", { hours: 0, earnedZc: 0 }, "Ready to track · Earn ZC"],
    ["a stopped record", { ...live, isActive: false }, "cs2", { hours: 0, earnedZc: 0 }, "Ready to track · Earn ZC"],
  ])("status line for %s", (_name, session, gameId, totals, expected) => {
    expect(favouriteStatusLine(session, gameId, totals)).toBe(expected);
  });

  it("shows pinned games in catalogue order and skips ids outside the catalogue", () => {
    expect(pinnedGames(["valorant", "nope", "lol"]).map((g) => g.id)).toEqual(["lol", "valorant"]);
    expect(pinnedGames(undefined)).toEqual([]);
  });

  it("rotates the sponsor entries and wraps after the last", () => {
    expect([0, 1, 2].map((i) => nextSponsorIndex(i, 3))).toEqual([1, 2, 0]);
  });
});
