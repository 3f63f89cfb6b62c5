import { describe, expect, it, vi } from "vitest";
import type { LeagueLiveGame } from "./games";
import { currentLeagueLive, liveFigures, noteLeagueRecord } from "./leagueLive";

const base: LeagueLiveGame = {
  is_in_game: true, game_time: 754.2, player_name: "Ana#EUW", game_mode: "CLASSIC",
  is_victory: false, is_defeat: false, kills: 5, deaths: 2, assists: 7,
  creep_score: 143, current_gold: 1275.5, level: 11, champion: "Annie", match_phase: "in_progress",
};

describe("liveFigures", () => {
  it.each<[string, Partial<LeagueLiveGame> | null, object | null]>([
    ["a match in progress", {}, { kills: 5, deaths: 2, assists: 7, creepScore: 143, currentGold: 1275.5, level: 11, champion: "Annie", phase: "in_progress" }],
    ["no match", { is_in_game: false }, null],
    ["no record", null, null],
    // The counts read 0 when the player list failed: without a creep score they are not shown.
    ["scores unknown", { kills: 0, deaths: 0, assists: 0, creep_score: null }, { kills: null, deaths: null, assists: null, creepScore: null }],
    ["a record of a host before the live figures", { creep_score: undefined, current_gold: undefined, level: undefined, champion: undefined, match_phase: undefined }, { kills: null, phase: "in_progress", champion: null }],
    ["odd values", { current_gold: -3, level: 2.5, champion: "", match_phase: "paused" as never, game_time: Number.NaN }, { currentGold: null, level: null, champion: null, phase: "in_progress", gameTime: 0 }],
  ])("%s", (_, change, expected) => {
    const figures = liveFigures(change === null ? null : { ...base, ...change });
    if (expected === null) expect(figures).toBeNull();
    else expect(figures).toMatchObject(expected);
  });

  it("emits only when the figures change", () => {
    const seen = vi.fn();
    window.addEventListener("zephi_league_live", (e) => seen((e as CustomEvent).detail));
    noteLeagueRecord(base);
    noteLeagueRecord({ ...base });
    noteLeagueRecord({ ...base, kills: 6 });
    noteLeagueRecord(null);
    expect(seen.mock.calls.map(([d]) => d?.kills ?? null)).toEqual([5, 6, null]);
    expect(currentLeagueLive()).toBeNull();
  });
});
