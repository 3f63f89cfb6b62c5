import { describe, expect, it } from "vitest";
import { t } from "./translate";

describe("the language catalogue", () => {
  it.each([
    [0, "0 installed games found"],
    [1, "1 installed game found"],
    [2, "2 installed games found"],
    [10, "10 installed games found"],
  ])("chooses the plural form by the count: %i", (count, shown) => {
    expect(t("onboarding.gamesFound", { count })).toBe(shown);
  });

  it("writes minutes in the singular for one only", () => {
    expect([0, 1, 2, 45].map((count) => t("hud.minutes", { count }))).toEqual(["0 mins", "1 min", "2 mins", "45 mins"]);
  });

  it("fills plain texts and groups large counts in the language's way", () => {
    expect(t("onboarding.continueSelected", { count: 3 })).toBe("Continue (3 selected)");
    expect(t("hud.minutes", { count: 1200 })).toBe("1,200 mins");
  });

  it("leaves a slot without a value as it is", () => {
    expect(t("games.readyCount")).toBe("{count} ready");
  });
});
