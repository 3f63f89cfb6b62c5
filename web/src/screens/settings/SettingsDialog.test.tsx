import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SUPPORTED_GAMES } from "../../core/games";
import { readSetting, writeSetting } from "../../core/settings";
import { useDomRoot } from "../../testing/domRoot";
import { SettingsDialog, type SettingsTabId } from "./SettingsDialog";
import { maskDeviceId, startupTitle } from "./settingsTable";

const dom = useDomRoot();

/** A colour-scheme query whose answer the test flips. */
function fakeScheme(dark: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    get matches() {
      return dark;
    },
    media: "(prefers-color-scheme: dark)",
    addEventListener: (_: string, fn: () => void) => listeners.add(fn),
    removeEventListener: (_: string, fn: () => void) => listeners.delete(fn),
  };
  vi.stubGlobal("matchMedia", () => query);
  return {
    set(next: boolean) {
      dark = next;
      act(() => listeners.forEach((fn) => fn()));
    },
    listeners,
  };
}

beforeEach(() => {
  localStorage.clear();
  document.documentElement.setAttribute("data-theme", "dark");
});

afterEach(() => {
  vi.unstubAllGlobals();
});

const q = <T extends HTMLElement = HTMLElement>(s: string) => document.querySelector<T>(s);
const page = () => q("[data-settings-page]")?.dataset.settingsPage;
const theme = () => document.documentElement.getAttribute("data-theme");

function render(open: boolean, initialTab: SettingsTabId = "appearance", onClose = vi.fn()) {
  act(() => dom.root.render(<SettingsDialog open={open} onClose={onClose} initialTab={initialTab} />));
  return onClose;
}

describe("settings dialog frame", () => {
  it.each([
    ["Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/605.1.15", "Open on Windows startup"],
    ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15", "Open on startup"],
  ])("the startup switch is named for the system (%s)", (agent, title) => {
    expect(startupTitle(agent)).toBe(title);
  });

  it("names the build's version and the system it runs on, as the host reports them", () => {
    vi.stubGlobal("__ZEPHION_HOST__", {
      invoke: vi.fn(),
      listen: vi.fn(),
      config: { version: "0.1.7", os: "Debian GNU/Linux 12 (bookworm)" },
    });
    render(true);
    expect(q(".zc-set-about-name")?.textContent).toBe("Zephion App 0.1.7");
    expect(q(".zc-set-about-os")?.textContent).toBe("Debian GNU/Linux 12 (bookworm)");
    render(false);
    vi.unstubAllGlobals();
    // Outside the host the page still knows its own version, and claims no system.
    render(true);
    expect(q(".zc-set-about-name")?.textContent).toBe(`Zephion App ${__ZEPHION_VERSION__}`);
    expect(q(".zc-set-about-os")).toBeNull();
  });

  it("opens on the page it is given, even after being closed on another", () => {
    render(true, "appearance");
    act(() => q("#settings-tab-privacy")!.click());
    expect(page()).toBe("privacy");
    render(false, "appearance");
    render(true, "profile");
    expect(page()).toBe("profile");
    expect(q("#settings-tab-profile")?.getAttribute("aria-current")).toBe("page");
  });

  it("Escape and the backdrop close it; a press inside the panel does not", () => {
    const onClose = render(true);
    act(() => q("[data-settings-dialog]")!.click());
    expect(onClose).not.toHaveBeenCalled();
    act(() => q("[data-settings-backdrop]")!.click());
    expect(onClose).toHaveBeenCalledTimes(1);
    act(() => {
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    });
    expect(onClose).toHaveBeenCalledTimes(2);
    // No Escape listener outlives the dialog.
    render(false);
    act(() => {
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    });
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("lists the eight pages in their groups with the element ids", () => {
    render(true);
    const ids = [...document.querySelectorAll("[id^=settings-tab-]")].map((e) => e.id.replace("settings-tab-", ""));
    expect(ids).toEqual(["appearance", "language", "general", "notifications", "overlay", "games", "profile", "privacy"]);
    expect(q("#settings-tab-language")?.textContent).toBe("LanguageBeta");
  });
});

describe("preference toggles", () => {
  it("a toggle writes its setting, and another binding of the key follows", () => {
    render(true, "overlay");
    const toggle = q<HTMLInputElement>("#setting-overlay_enabled")!;
    expect(toggle.checked).toBe(true);
    act(() => toggle.click());
    expect(readSetting("overlay_enabled", true)).toBe(false);
    expect(toggle.checked).toBe(false);
    act(() => writeSetting("overlay_enabled", true));
    expect(q<HTMLInputElement>("#setting-overlay_enabled")!.checked).toBe(true);
  });

  it.each([
    ["appearance", ["reduce_motion", false], ["titlebar_balance", true]],
    ["general", ["launch_on_startup", true], ["start_minimized", false]],
    ["privacy", ["share_analytics", true], ["public_stats", false]],
  ] as const)("the %s page shows its toggles with their defaults", (tab, ...rows) => {
    render(true, tab);
    for (const [key, fallback] of rows) expect(q<HTMLInputElement>(`#setting-${key}`)?.checked).toBe(fallback);
  });

  it("the close behaviour list is bound to its setting", () => {
    render(true, "general");
    const select = q<HTMLSelectElement>("#setting-close-behavior")!;
    expect(select.value).toBe("tray");
    act(() => {
      select.value = "quit";
      select.dispatchEvent(new Event("change", { bubbles: true }));
    });
    expect(readSetting("close_behavior", "tray")).toBe("quit");
  });
});

describe("theme cards", () => {
  it("a card re-themes the page at once and is marked pressed", () => {
    fakeScheme(true);
    render(true);
    act(() => q("#theme-card-light")!.click());
    expect(theme()).toBe("light");
    expect(localStorage.getItem("zephi_theme")).toBe("light");
    expect(q("#theme-card-light")?.getAttribute("aria-pressed")).toBe("true");
    expect(q("#theme-card-dark")?.getAttribute("aria-pressed")).toBe("false");
  });

  it("Sync with system follows the OS while open, on any page, and stops when closed", () => {
    const scheme = fakeScheme(false);
    render(true);
    act(() => q("#theme-card-system")!.click());
    expect(theme()).toBe("light");
    scheme.set(true);
    expect(theme()).toBe("dark");
    act(() => q("#settings-tab-general")!.click());
    scheme.set(false);
    expect(theme()).toBe("light");
    expect(localStorage.getItem("zephi_theme")).toBe("system");
    render(false);
    expect(scheme.listeners.size).toBe(0);
  });
});

describe("profile and privacy", () => {
  it("a guest's profile reads the guest line and offers Sign in and both Connect buttons", () => {
    render(true, "profile");
    expect(q("[data-settings-profile-sub]")?.textContent).toBe("Guest session - sign in to keep your ZephiCoins");
    expect(q("#profile-edit")?.textContent).toBe("Sign in");
    expect(q("#connect-google")?.textContent).toBe("Connect");
    expect(q("#connect-discord")?.textContent).toBe("Connect");
  });

  it("the device id is masked after nine characters", () => {
    localStorage.setItem("zephi_desktop_hwid", "HWID-ABC123-XY9Z");
    render(true, "privacy");
    expect(q("[data-device-id]")?.textContent).toBe("HWID-ABC1****");
    expect(q("[data-device-registered]")?.textContent).toBe("Not registered");
  });

  it.each([
    ["HWID-ABC123-XY9Z", "HWID-ABC1****"],
    ["HWID-ABC1", "HWID-ABC1"],
    ["HWID-ABC12", "HWID-ABC1****"],
    ["", ""],
  ])("maskDeviceId(%j) is %j", (id, shown) => {
    expect(maskDeviceId(id)).toBe(shown);
  });
});

describe("game detection outside the host", () => {
  it("an empty scan shows the empty box and every game under Not Installed", async () => {
    render(true, "games");
    await act(async () => {});
    expect(q("[data-no-games]")?.textContent).toBe("No supported games detected in standard install directories.");
    expect(q("[data-detected-count]")?.textContent).toBe("Detected on this PC (0)");
    expect(q("[data-missing-games] h4")?.textContent).toBe(`Not Installed (${SUPPORTED_GAMES.length})`);
    expect(q("[data-settings-rescan]")?.textContent).toBe("Rescan");
  });
});
