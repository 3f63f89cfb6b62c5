import { describe, expect, it } from "vitest";
import { grantTitle } from "../../core/ledger";
import { QUEST_TABLE, REWARD_TYPES } from "../../core/rewardTable";
import { STORAGE_KEYS } from "../../core/storageKeys";
import { historyTitleText } from "./historyRows";

function inArabic<T>(read: () => T): T {
  localStorage.setItem(STORAGE_KEYS.settingPrefix + "language", JSON.stringify("ar"));
  try {
    return read();
  } finally {
    localStorage.removeItem(STORAGE_KEYS.settingPrefix + "language");
  }
}

describe("stored reward titles", () => {
  it.each([
    ["Daily Streak Bonus (Day 3)", "Daily Streak Bonus (Day 3)", "مكافأة السلسلة اليومية (اليوم \u20663\u2069)"],
    ["Valorant Active Playtime", "Valorant Active Playtime", "وقت اللعب الفعلي في \u2066Valorant\u2069"],
    ["Rewarded Sponsor Stream", "Rewarded Sponsor Stream", "بثّ راعٍ بمكافأة"],
    ["A title from elsewhere", "A title from elsewhere", "A title from elsewhere"],
  ])("%s reads in the chosen language", (stored, english, arabic) => {
    expect(historyTitleText(stored)).toBe(english);
    localStorage.setItem(STORAGE_KEYS.settingPrefix + "language", JSON.stringify("ar"));
    try {
      expect(historyTitleText(stored)).toBe(arabic);
    } finally {
      localStorage.removeItem(STORAGE_KEYS.settingPrefix + "language");
    }
  });
});

describe("every title the reward table gives", () => {
  // A type or quest added to the table without its catalogue texts would show English here.
  const titles = [
    ...Object.keys(REWARD_TYPES).map((type) => ["type", type, grantTitle(type)]),
    ["type", "raffle (unknown here)", grantTitle("raffle")],
    ...Object.entries(QUEST_TABLE).map(([key, quest]) => ["quest", key, quest.title]),
  ];
  it.each(titles)("%s %s reads in English and in Arabic", (_kind, _name, title) => {
    expect(historyTitleText(title!)).toBe(title);
    const arabic = inArabic(() => historyTitleText(title!));
    expect(arabic).not.toBe(title);
    expect(arabic).toMatch(/[\u0600-\u06ff]/);
  });

  it("gives a type this build does not know a title of its own", () => {
    const known = Object.keys(REWARD_TYPES).map(grantTitle);
    expect(new Set(known).size).toBe(known.length);
    expect(grantTitle("raffle")).toBe("Desktop Reward");
    expect(known).not.toContain(grantTitle("raffle"));
  });
});
