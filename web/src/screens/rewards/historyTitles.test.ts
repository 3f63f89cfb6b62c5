import { describe, expect, it } from "vitest";
import { STORAGE_KEYS } from "../../core/storageKeys";
import { historyTitleText } from "./historyRows";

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
