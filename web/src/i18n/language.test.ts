import { afterEach, describe, expect, it } from "vitest";
import { writeSetting } from "../core/settings";
import { STORAGE_KEYS } from "../core/storageKeys";
import { followLanguage } from "./language";
import { t } from "./translate";

afterEach(() => {
  for (const name of ["language", "reduce_motion"]) localStorage.removeItem(STORAGE_KEYS.settingPrefix + name);
});

describe("the page's language", () => {
  it("follows the setting at once: lang, direction and texts", () => {
    let changes = 0;
    const stop = followLanguage(() => changes++);
    const root = document.documentElement;
    expect([root.lang, root.dir, t("nav.home")]).toEqual(["en", "ltr", "Home"]);

    writeSetting("language", "ar");
    expect([root.lang, root.dir, t("nav.home"), changes]).toEqual(["ar", "rtl", "الرئيسية", 1]);

    // Another setting leaves the language alone.
    writeSetting("reduce_motion", true);
    expect(changes).toBe(1);

    writeSetting("language", "en");
    expect([root.lang, root.dir, t("nav.home"), changes]).toEqual(["en", "ltr", "Home", 2]);
    stop();
    writeSetting("language", "ar");
    expect(changes).toBe(2);
  });

  it("reads an unknown or broken stored language as English", () => {
    for (const stored of ['"fr"', "42", "not json"]) {
      localStorage.setItem(STORAGE_KEYS.settingPrefix + "language", stored);
      followLanguage()();
      expect([document.documentElement.dir, t("nav.home")]).toEqual(["ltr", "Home"]);
    }
  });
});
