import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emit, listen } from "./events";
import { bindSetting, readSetting, SETTING_DEFAULTS, trackSettingKey, writeSetting } from "./settings";
import { applyTheme, createThemeState, readThemePreference } from "./theme";

beforeEach(() => localStorage.clear());

describe("settings store", () => {
  it("reads the default until a value is written, then every binding follows", () => {
    expect(readSetting("close_behavior", "tray")).toBe("tray");
    const seen: string[] = [];
    const a = bindSetting("close_behavior", "tray", (v) => seen.push(v));
    const b = bindSetting("close_behavior", "tray");
    const other = bindSetting("language", "en");
    a.set("quit");
    expect(localStorage.getItem("zephi_setting_close_behavior")).toBe('"quit"');
    expect([a.value, b.value, other.value]).toEqual(["quit", "quit", "en"]);
    expect(seen).toEqual(["quit"]);
    a.dispose();
    b.set("tray");
    expect(a.value).toBe("quit");
    expect(b.value).toBe("tray");
  });

  it("takes a named setting's default from the one table, a game's switch as on", () => {
    for (const [name, fallback] of Object.entries(SETTING_DEFAULTS)) {
      expect(readSetting(name as keyof typeof SETTING_DEFAULTS)).toBe(fallback);
    }
    expect(readSetting(trackSettingKey("League of Legends"))).toBe(true);
    localStorage.setItem("zephi_setting_close_behavior", "not json");
    expect(readSetting("close_behavior")).toBe("tray");
    const binding = bindSetting("notify_marketplace");
    expect(binding.value).toBe(false);
    binding.set(true);
    expect([binding.value, readSetting("notify_marketplace")]).toEqual([true, true]);
    binding.dispose();
  });

  it("stores JSON values of every kind and reads them back typed", () => {
    writeSetting("overlay_enabled", false);
    writeSetting("volume", 0.5);
    expect(readSetting("overlay_enabled", true)).toBe(false);
    expect(readSetting("volume", 1)).toBe(0.5);
  });

  it("reads text that is not JSON as the default", () => {
    localStorage.setItem("zephi_setting_language", "ar");
    expect(readSetting("language", "en")).toBe("en");
  });

  it.each([
    ["an array", "[]"],
    ["an object", '{"on":true}'],
    ["null", "null"],
    ["text for a switch", '"yes"'],
    ["a number for a switch", "1"],
  ])("reads %s stored for a switch as the default", (_, raw) => {
    localStorage.setItem("zephi_setting_titlebar_balance", raw);
    localStorage.setItem("zephi_setting_notify_marketplace", raw);
    expect([readSetting("titlebar_balance"), readSetting("notify_marketplace")]).toEqual([true, false]);
  });

  it("drops a write that storage refuses and sends no event", () => {
    const handler = vi.fn();
    const stop = listen("zephi_setting_change", handler);
    const spy = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    expect(() => writeSetting("language", "ar")).not.toThrow();
    spy.mockRestore();
    stop();
    expect(handler).not.toHaveBeenCalled();
  });

  it.each([
    ["lol", "track_lol"],
    ["cs2", "track_cs2"],
    ["Rocket League", "track_rocket_league"],
    ["GTA V: Online!!", "track_gta_v_online_"],
    ["a--b__c", "track_a_b_c"],
  ])("trackSettingKey(%j) = %j", (id, key) => {
    expect(trackSettingKey(id)).toBe(key);
  });
});

describe("event bus", () => {
  it("delivers synchronously in registration order and unsubscribes", () => {
    const order: string[] = [];
    const stopA = listen("zephi_balance_updated", (n) => order.push(`a${n}`));
    const stopB = listen("zephi_balance_updated", (n) => order.push(`b${n}`));
    emit("zephi_balance_updated", 3);
    order.push("after");
    stopA();
    emit("zephi_balance_updated", 4);
    stopB();
    emit("zephi_balance_updated", 5);
    expect(order).toEqual(["a3", "b3", "after", "b4"]);
  });

  it("sends events without payload", () => {
    const handler = vi.fn();
    const stop = listen("zephi_toggle_overlay", handler);
    emit("zephi_toggle_overlay");
    stop();
    expect(handler).toHaveBeenCalledTimes(1);
  });
});

// jsdom has no colour-scheme query: stand in for the operating system's.
function fakeColourScheme(dark: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    get matches() {
      return dark;
    },
    addEventListener: (_: string, fn: () => void) => listeners.add(fn),
    removeEventListener: (_: string, fn: () => void) => listeners.delete(fn),
  };
  window.matchMedia = (() => query) as unknown as typeof window.matchMedia;
  return {
    set(next: boolean) {
      dark = next;
      for (const fn of [...listeners]) fn();
    },
    listenerCount: () => listeners.size,
  };
}

describe("theme", () => {
  const original = window.matchMedia;
  afterEach(() => {
    window.matchMedia = original;
    document.documentElement.removeAttribute("data-theme");
  });

  it("defaults to dark and ignores unknown stored values", () => {
    expect(readThemePreference()).toBe("dark");
    localStorage.setItem("zephi_theme", "purple");
    expect(readThemePreference()).toBe("dark");
  });

  it("resolves system to dark where the scheme query is unavailable", () => {
    window.matchMedia = undefined as unknown as typeof window.matchMedia;
    expect(applyTheme("system")).toBe("dark");
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
  });

  it("follows the system scheme while the state exists and keeps the preference", () => {
    const os = fakeColourScheme(false);
    localStorage.setItem("zephi_theme", "system");
    const redraws = vi.fn();
    const state = createThemeState(redraws);
    expect(document.documentElement.getAttribute("data-theme")).toBe("light");
    os.set(true);
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
    expect(state.actualTheme).toBe("dark");
    expect(state.theme).toBe("system");
    expect(localStorage.getItem("zephi_theme")).toBe("system");
    expect(redraws).toHaveBeenCalled();
    state.dispose();
    expect(os.listenerCount()).toBe(0);
    os.set(false);
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
  });

  it("ignores scheme changes under a fixed preference; toggle sends non-dark to dark and dark to light", () => {
    const os = fakeColourScheme(true);
    const state = createThemeState();
    state.setTheme("oled");
    os.set(false);
    expect(document.documentElement.getAttribute("data-theme")).toBe("oled");
    state.toggleTheme();
    expect(state.theme).toBe("dark");
    state.toggleTheme();
    expect(state.theme).toBe("light");
    expect(localStorage.getItem("zephi_theme")).toBe("light");
    state.dispose();
  });
});
