import { beforeEach, describe, expect, it } from "vitest";
import {
  buildActivityCharts,
  lastUtcDays,
  loadActivityCharts,
  readTally,
  recordDailyEarning,
  recordPlayMinute,
  tallyFromServer,
  trackedMinutes,
} from "./activityDays";

beforeEach(() => localStorage.clear());

const now = new Date("2027-01-14T10:00:00Z");
const at = (iso: string) => new Date(iso);
const days = lastUtcDays(now);

// A fixture ledger and session history as the ledger and the tracker record them.
function credit(grantType: string, amount: number, iso: string): void {
  recordDailyEarning("guest", grantType, amount, at(iso));
}
function play(gameId: string, minutes: number, iso: string): void {
  for (let i = 0; i < minutes; i += 1) recordPlayMinute("guest", gameId, at(iso));
}

describe("the last 14 days", () => {
  it("are the UTC days up to today, oldest first, across a month end", () => {
    expect(days).toHaveLength(14);
    expect([days[0], days[13]]).toEqual(["2027-01-01", "2027-01-14"]);
    expect(lastUtcDays(at("2027-03-01T00:00:00Z"), 3)).toEqual(["2027-02-27", "2027-02-28", "2027-03-01"]);
  });

  it.each<[string, () => void, (charts: ReturnType<typeof buildActivityCharts>) => void]>([
    [
      "empty: a first day",
      () => {},
      (c) => {
        expect(c.empty).toBe(true);
        expect(c.earnings.every((d) => d.total === 0)).toBe(true);
        expect(c.games).toEqual([]);
      },
    ],
    [
      "one day",
      () => {
        credit("gameplay", 0.01, "2027-01-14T09:00:00Z");
        credit("gameplay", 0.01, "2027-01-14T09:10:00Z");
        play("lol", 7, "2027-01-14T09:00:00Z");
      },
      (c) => {
        expect(c.empty).toBe(false);
        expect(c.earnings[13]).toEqual({ day: "2027-01-14", gameplay: 0.02, quests: 0, sponsor: 0, streak: 0, total: 0.02 });
        expect(c.minutes[13]).toEqual({ day: "2027-01-14", games: { lol: 7 }, total: 7 });
        expect(c.earnings.slice(0, 13).every((d) => d.total === 0)).toBe(true);
      },
    ],
    [
      "14 days, and the 15th day back left out",
      () => {
        for (const day of [...lastUtcDays(now, 15)]) {
          credit("quest", 0.08, `${day}T23:59:59Z`);
          play(day < "2027-01-08" ? "valorant" : "cs2", 3, `${day}T00:00:00Z`);
        }
        play("valorant", 1, "2027-01-02T12:00:00Z");
      },
      (c) => {
        expect(c.earnings.map((d) => d.quests)).toEqual(Array(14).fill(0.08));
        expect(c.minutes.map((d) => d.total)).toEqual([3, 4, ...Array(12).fill(3)]);
        // Valorant: 7 days of 3 and one more minute; CS2: 7 days of 3.
        expect(c.games).toEqual(["valorant", "cs2"]);
      },
    ],
    [
      "a day with every kind, summed without float drift",
      () => {
        for (let i = 0; i < 60; i += 1) credit("gameplay", 0.01, "2027-01-10T08:00:00Z");
        credit("quest", 0.08, "2027-01-10T08:00:00Z");
        credit("quest", 0.15, "2027-01-10T09:00:00Z");
        credit("ad", 0.08, "2027-01-10T09:00:00Z");
        credit("ad", 0.08, "2027-01-10T09:30:00Z");
        credit("starter", 0.4, "2027-01-10T10:00:00Z");
        credit("mystery", 5, "2027-01-10T10:00:00Z");
        credit("quest", -1, "2027-01-10T10:00:00Z");
        play("lol", 40, "2027-01-10T08:00:00Z");
        play("minecraft", 25, "2027-01-10T20:00:00Z");
      },
      (c) => {
        expect(c.earnings[9]).toEqual({ day: "2027-01-10", gameplay: 0.6, quests: 0.23, sponsor: 0.16, streak: 0.4, total: 1.39 });
        expect(c.minutes[9]).toEqual({ day: "2027-01-10", games: { lol: 40, minecraft: 25 }, total: 65 });
      },
    ],
  ])("%s", (_, fill, check) => {
    fill();
    const tally = readTally("guest");
    check(buildActivityCharts(days, tally, tally));
  });

  it("keeps each user's days apart and survives a stored value of the wrong shape", async () => {
    recordDailyEarning("abcdefghij12345", "ad", 0.08, now);
    localStorage.setItem("zephi_daily_activity_guest", JSON.stringify({ "2027-01-14": { zcMilli: { sponsor: "x" }, minutes: [1] }, junk: 1 }));
    const charts = buildActivityCharts(days, readTally("guest"), readTally("guest"));
    expect(charts.empty).toBe(true);
    expect(readTally("abcdefghij12345")["2027-01-14"].zcMilli).toEqual({ sponsor: 80 });
    localStorage.setItem("zephi_daily_activity_guest", "{oops");
    expect((await loadActivityCharts("guest", now)).empty).toBe(true);
  });

  it("reads the server's accepted credits by the day they were made and their grant type", () => {
    const tally = tallyFromServer([
      { amount: 0.08, created: "2027-01-13 23:59:59.999Z", details: { grantType: "ad" } },
      { amount: 0.1, created: "2027-01-14 00:00:00.000Z", details: { grantType: "quest" } },
      { amount: 0.05, created: "2027-01-14 07:00:00.000Z", details: { grantType: "starter" } },
      { amount: 0.5, created: "not a date", details: { grantType: "quest" } },
      { amount: 0.5, created: "2027-01-14 07:00:00.000Z", details: null },
    ]);
    const charts = buildActivityCharts(days, tally, {});
    expect(charts.earnings[12]).toMatchObject({ sponsor: 0.08, total: 0.08 });
    expect(charts.earnings[13]).toMatchObject({ quests: 0.1, streak: 0.05, total: 0.15 });
  });
});

describe("tracked minutes per game", () => {
  it("sum every day's minutes, beyond what the session list keeps", () => {
    for (const day of lastUtcDays(now, 40)) play("lol", 30, `${day}T12:00:00Z`);
    expect(trackedMinutes("lol")).toBe(1200);
    expect(trackedMinutes("valorant")).toBe(0);
    // Play recorded before the sum was kept still counts.
    expect(trackedMinutes("valorant", 95)).toBe(95);
  });
});
