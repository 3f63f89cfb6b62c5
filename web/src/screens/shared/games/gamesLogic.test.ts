import { describe, expect, it } from "vitest";
import { installedEntries, readyCount, sessionRowDetail, sessionRowEarned, storedOnboardingGames } from "./gamesLogic";

describe("games views", () => {
  it.each([
    [null, []],
    ["not json", []],
    ['"text"', []],
    ['{"games": "lol"}', []],
    ['{"games": ["lol", 3, "cs2"], "autoStartup": true}', ["lol", "cs2"]],
  ])("the onboarding's stored selection %s", (raw, expected) => {
    expect(storedOnboardingGames(raw)).toEqual(expected);
  });

  it("lists installed games in catalogue order whatever order the scan found them in", () => {
    const ids = ["warframe", "lol", "minecraft", "lol"];
    expect(installedEntries(ids).map((g) => g.id)).toEqual(["lol", "minecraft", "warframe"]);
    expect(readyCount(ids)).toBe(3);
  });

  it("reads a history row as the session stored it", () => {
    const entry = { timestamp: "Just now", minutes: 12, mode: "Live Session Verified", zcEarned: 0.036 };
    expect(sessionRowDetail(entry)).toBe("Just now · 12m (Live Session Verified)");
    expect(sessionRowEarned(entry)).toBe("+0.04 ZC");
  });
});
