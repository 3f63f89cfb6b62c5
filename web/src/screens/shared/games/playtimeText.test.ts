import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { bestPlaytimeByGame, type LauncherPlaytime } from "../../../core/launcherPlaytime";
import { STORAGE_KEYS } from "../../../core/storageKeys";
import { hoursText, lastPlayedText, launcherPlaytimeLine, trackedLine } from "./playtimeText";

const now = new Date(2027, 0, 14, 18, 0);
const secondsAt = (d: Date) => Math.floor(d.getTime() / 1000);

describe("play time texts", () => {
  it.each<[number, string]>([
    [0, "0 min"],
    [45, "45 min"],
    [90, "1.5 h"],
    [599, "10 h"],
    [24720, "412 h"],
  ])("%d minutes read %s", (minutes, text) => expect(hoursText(minutes)).toBe(text));

  it.each<[Date, string]>([
    [new Date(2027, 0, 14, 0, 5), "today"],
    [new Date(2027, 0, 13, 23, 59), "yesterday"],
    [new Date(2027, 0, 11, 9, 0), "3 days ago"],
    [new Date(2026, 2, 4, 12, 0), "Mar 4, 2026"],
  ])("last played %s", (when, text) => expect(lastPlayedText(secondsAt(when), now)).toBe(text));

  it("a launcher's line and ours", () => {
    const steam: LauncherPlaytime = { id: "cs2", source: "steam", minutes: 24720, lastPlayed: secondsAt(new Date(2027, 0, 11, 9)) };
    expect(launcherPlaytimeLine(steam, now)).toBe("412 h on Steam · last played 3 days ago");
    expect(launcherPlaytimeLine({ ...steam, source: "lutris", minutes: 750, lastPlayed: null }, now)).toBe("13 h on Lutris");
    expect([trackedLine(0), trackedLine(150)]).toEqual(["", "2.5 h tracked here"]);
  });

  it("keeps the launcher that counted more per game", () => {
    const best = bestPlaytimeByGame([
      { id: "lol", source: "steam", minutes: 10, lastPlayed: null },
      { id: "lol", source: "lutris", minutes: 750, lastPlayed: null },
      { id: "cs2", source: "steam", minutes: 5, lastPlayed: null },
    ]);
    expect([best.get("lol")?.source, best.get("cs2")?.minutes]).toEqual(["lutris", 5]);
  });
});

describe("play time texts in Arabic", () => {
  beforeEach(() => localStorage.setItem(STORAGE_KEYS.settingPrefix + "language", JSON.stringify("ar")));
  afterEach(() => localStorage.removeItem(STORAGE_KEYS.settingPrefix + "language"));

  it.each<[number, string]>([
    [1, "دقيقة واحدة"],
    [2, "دقيقتان"],
    [45, "\u206645\u2069 دقيقة"],
    [90, "\u20661.5\u2069 ساعة"],
    [180, "\u20663\u2069 ساعات"],
    [24720, "\u2066412\u2069 ساعة"],
  ])("%d minutes take the count's form", (minutes, text) => expect(hoursText(minutes)).toBe(text));

  it("a launcher's line, with the days counted in their plural form", () => {
    const steam: LauncherPlaytime = { id: "cs2", source: "steam", minutes: 120, lastPlayed: secondsAt(new Date(2027, 0, 12, 9)) };
    expect(launcherPlaytimeLine(steam, now)).toBe(
      "\u2068ساعتان\u2069 على \u2066Steam\u2069 · آخر لعب \u2068منذ يومين\u2069",
    );
    expect(lastPlayedText(secondsAt(new Date(2027, 0, 3, 9)), now)).toBe("منذ \u206611\u2069 يومًا");
  });
});
