import { describe, expect, it } from "vitest";
import { LOCALES, translatorFor } from "./translate";
import { en } from "./en";

const PLURAL_CATEGORIES = ["zero", "one", "two", "few", "many", "other"] as const;
const slotsOf = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
const formsOf = (message: unknown): string[] =>
  typeof message === "string" ? [message] : Object.values(message as Record<string, string>);

describe.each(Object.entries(LOCALES))("the %s catalogue", (locale, { messages }) => {
  const required = new Intl.PluralRules(locale).resolvedOptions().pluralCategories;

  it("has every English key and no other", () => {
    expect(Object.keys(messages).sort()).toEqual(Object.keys(en).sort());
  });

  it("gives a count every plural form its language needs", () => {
    for (const [key, message] of Object.entries(messages)) {
      const english = en[key as keyof typeof en];
      if (typeof english === "string") {
        expect(typeof message, key).toBe("string");
        continue;
      }
      expect(typeof message, key).toBe("object");
      for (const category of required) expect(message, `${key} ${category}`).toHaveProperty(category);
    }
  });

  it("fills the same slots as English (a form may name its number in words)", () => {
    for (const [key, message] of Object.entries(messages)) {
      const english = new Set(formsOf(en[key as keyof typeof en]).flatMap(slotsOf));
      for (const form of formsOf(message)) {
        for (const slot of slotsOf(form)) expect(english, `${key}: {${slot}}`).toContain(slot);
      }
      const others = new Set(slotsOf(typeof message === "string" ? message : (message as { other: string }).other));
      expect([...others].sort(), key).toEqual([...english].sort());
    }
  });

  it("leaves no text empty", () => {
    for (const [key, message] of Object.entries(messages)) {
      for (const form of formsOf(message)) expect(form.trim(), key).not.toBe("");
    }
  });
});

describe("Arabic", () => {
  const t = translatorFor("ar");

  it("needs all six plural forms, and the catalogue chooses among them", () => {
    expect(new Intl.PluralRules("ar").resolvedOptions().pluralCategories.sort()).toEqual([...PLURAL_CATEGORIES].sort());
    expect([1, 2, 3, 11, 100].map((count) => t("hud.minutes", { count }))).toEqual([
      "دقيقة واحدة",
      "دقيقتان",
      "\u20663\u2069 دقائق",
      "\u206611\u2069 دقيقة",
      "\u2066100\u2069 دقيقة",
    ]);
  });

  it("keeps numbers in Latin digits, isolated left to right", () => {
    expect(t("games.readyCount", { count: 1250 })).toBe("\u20661,250\u2069 جاهزة");
  });
});

describe("amounts in right-to-left text", () => {
  const t = translatorFor("ar");

  it("keep their sign and unit with the number, in one left-to-right run", () => {
    expect(t("panel.claimStreak", { day: 2, amount: "0.05" })).toBe(
      "اطلب مكافأة اليوم \u20662\u2069 من السلسلة (\u2066+0.05\u00a0ZC\u2069)",
    );
    expect(t("quests.bonusLine", { amount: "0.10", fiat: "0.01", done: "3" })).toBe(
      "\u2066+0.10\u00a0ZC\u2069 (\u2066$0.01\u2069) · \u2066\u20663\u2069/4\u2069 مكتملة",
    );
  });

  it("leave English untouched", () => {
    expect(translatorFor("en")("panel.claimStreak", { day: 2, amount: "0.05" })).toBe("Claim Day 2 Streak (+0.05 ZC)");
  });
});
