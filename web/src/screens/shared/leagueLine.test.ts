import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { LeagueLiveFigures } from "../../core/leagueLive";
import { STORAGE_KEYS } from "../../core/storageKeys";
import { leagueDetail, leagueFiguresFor, leagueLine, matchClock } from "./leagueLine";

const figures: LeagueLiveFigures = {
  gameTime: 754.9, phase: "in_progress", kills: 5, deaths: 2, assists: 7,
  creepScore: 143, currentGold: 1275.5, level: 11, champion: "Annie",
};

describe("League live line", () => {
  it.each<[string, Partial<LeagueLiveFigures>, string, string]>([
    ["in progress", {}, "5 / 2 / 7 · 143 CS · 12:34", "Annie · Level 11 · 1,275 gold"],
    ["loading", { phase: "loading", gameTime: 0 }, "Loading match", "Annie · Level 11 · 1,275 gold"],
    ["ended", { phase: "ended", gameTime: 1810 }, "5 / 2 / 7 · 143 CS · 30:10 · Match ended", "Annie · Level 11 · 1,275 gold"],
    ["scores unknown", { kills: null, deaths: null, assists: null, creepScore: null, champion: null, level: null, currentGold: null }, "12:34", ""],
  ])("%s", (_, change, line, detail) => {
    expect(leagueLine({ ...figures, ...change })).toBe(line);
    expect(leagueDetail({ ...figures, ...change })).toBe(detail);
  });

  it("clock of odd values", () => {
    expect([matchClock(0), matchClock(59.99), matchClock(3725), matchClock(-4), matchClock(Number.NaN)]).toEqual([
      "0:00", "0:59", "62:05", "0:00", "0:00",
    ]);
  });

  it("shows only beside a running League session", () => {
    const lol = { gameId: "lol", gameName: "League of Legends", minutesPlayed: 3, coinsEarned: 0, isActive: true };
    expect(leagueFiguresFor(lol, figures)).toBe(figures);
    expect(leagueFiguresFor({ ...lol, gameId: "valorant" }, figures)).toBeNull();
    expect(leagueFiguresFor({ ...lol, isActive: false }, figures)).toBeNull();
    expect(leagueFiguresFor(null, figures)).toBeNull();
  });
});

describe("League live line in Arabic", () => {
  beforeEach(() => localStorage.setItem(STORAGE_KEYS.settingPrefix + "language", JSON.stringify("ar")));
  afterEach(() => localStorage.removeItem(STORAGE_KEYS.settingPrefix + "language"));

  it("keeps the scores in one left-to-right run and the gold in Latin digits", () => {
    expect(leagueLine({ ...figures, phase: "ended" })).toBe(
      "\u2066\u20665\u2069 / \u20662\u2069 / \u20667\u2069\u2069 · \u2066143\u2069 CS · 12:34 · انتهت المباراة",
    );
    expect(leagueDetail(figures)).toBe("Annie · المستوى \u206611\u2069 · الذهب \u20661,275\u2069");
  });
});
