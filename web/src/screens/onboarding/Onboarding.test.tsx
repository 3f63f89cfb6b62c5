import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SUPPORTED_GAMES } from "../../core/games";
import { logger } from "../../core/logger";
import { guestUser, type UserRecord } from "../../core/session";
import { useDomRoot } from "../../testing/domRoot";
import { Onboarding } from "./Onboarding";

const dom = useDomRoot();
let scanReply: unknown;
let scans = 0;

beforeEach(() => {
  localStorage.clear();
  scans = 0;
  scanReply = [];
  window.__ZEPHION_HOST__ = {
    invoke: async (command: string) => {
      if (command === "scan_installed_games") {
        scans++;
        if (scanReply instanceof Error) throw scanReply;
        return scanReply;
      }
      return null;
    },
    listen: async () => () => {},
  };
});

afterEach(() => {
  delete window.__ZEPHION_HOST__;
  vi.useRealTimers();
});

const q = (s: string) => dom.container.querySelector(s);
const button = (label: string) =>
  [...dom.container.querySelectorAll("button")].find((b) => b.textContent?.trim() === label) as HTMLButtonElement;
const continueButton = () => q(".zc-ob-continue") as HTMLButtonElement;

async function mount(user: UserRecord = guestUser(), onComplete = vi.fn()) {
  await act(async () => dom.root.render(<Onboarding user={user} onComplete={onComplete} />));
  return onComplete;
}

async function flush(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

describe("games step", () => {
  it("preselects detected games besides the favourites and keeps the continue button back 500 ms", async () => {
    vi.useFakeTimers();
    scanReply = ["lol", "cs2", "wow"];
    await mount({ ...guestUser(), favoriteGames: ["apex"] });
    await act(async () => button("Get started").click());
    await flush(0);
    expect(q("[data-scan-status]")?.textContent).toBe("Scanning PC...");
    expect(continueButton().disabled).toBe(true);
    expect(continueButton().textContent).toBe("Scanning PC...");
    await flush(499);
    expect(continueButton().disabled).toBe(true);
    await flush(1);
    expect(q("[data-scan-status]")?.textContent).toBe("3 installed games found");
    expect(continueButton().textContent).toBe("Continue (4 selected)");
    const installed = [...dom.container.querySelectorAll('[data-group="installed"] [data-game]')];
    expect(installed.map((t) => t.getAttribute("data-game"))).toEqual(["lol", "cs2", "wow"]);
    expect(installed.every((t) => t.getAttribute("aria-pressed") === "true")).toBe(true);
    expect(q('[data-group="installed"] .zc-ob-group-label')?.textContent).toBe("INSTALLED ON THIS PC (3)");
    expect(q('[data-group="more"] .zc-ob-group-label')?.textContent).toBe(`MORE SUPPORTED GAMES (${SUPPORTED_GAMES.length - 3})`);
    expect(q('[data-group="more"] [data-game="apex"]')?.getAttribute("aria-pressed")).toBe("true");

    // Unselected, then scanned again: selected again.
    await act(async () => (q('[data-game="cs2"]') as HTMLButtonElement).click());
    expect(continueButton().textContent).toBe("Continue (3 selected)");
    await act(async () => button("Scan PC").click());
    await flush(500);
    expect(scans).toBe(2);
    expect(q('[data-game="cs2"]')?.getAttribute("aria-pressed")).toBe("true");
    expect(continueButton().textContent).toBe("Continue (4 selected)");
  });

  it("a failed scan lists every game under more supported games", async () => {
    vi.useFakeTimers();
    scanReply = new Error("no scan");
    await mount();
    await act(async () => button("Get started").click());
    await flush(500);
    expect(q("[data-scan-status]")?.textContent).toBe("0 installed games found");
    expect(q('[data-group="installed"]')).toBeNull();
    expect(dom.container.querySelectorAll('[data-group="more"] [data-game]')).toHaveLength(SUPPORTED_GAMES.length);
  });
});

describe("finishing", () => {
  it("preview from the welcome step stores the record, the preferences and the log line", async () => {
    localStorage.setItem("zephi_setting_close_behavior", JSON.stringify("quit"));
    const user = { ...guestUser(), favoriteGames: ["wow"] };
    const onComplete = await mount(user);
    await act(async () => button("Preview mode").click());
    expect(onComplete).toHaveBeenCalledTimes(1);
    expect(onComplete.mock.calls[0]![0]).toMatchObject({ id: "guest", favoriteGames: ["wow"], isDesktopRegistered: false });
    expect(JSON.parse(localStorage.getItem("zephi_desktop_preferences")!)).toEqual({
      games: ["wow"],
      autoStartup: true,
      minimizeToTray: false,
    });
    expect(localStorage.getItem("zephi_onboarded_v4")).toBe("true");
    expect(localStorage.getItem("zephi_setting_close_behavior")).toBe('"quit"');
    expect(localStorage.getItem("zephi_setting_start_minimized")).toBe("false");
    expect(localStorage.getItem("zephi_setting_launch_on_startup")).toBe("true");
    const line = logger.getLogs().filter((e) => e.module === "onboarding").at(-1);
    expect(line).toMatchObject({ level: "INFO", message: "Setup finished", data: { preview: true, authenticated: false } });
  });

  it("the device switches write their settings at once and the row shows the short device id", async () => {
    vi.useFakeTimers();
    localStorage.setItem("zephi_desktop_hwid", "HWID-ABC123-XY9Z");
    const onComplete = await mount();
    await act(async () => button("Get started").click());
    await flush(500);
    await act(async () => continueButton().click());
    expect(q("[data-device-row]")?.textContent).toContain("This PC (HWID-ABC1...)");
    await act(async () => (q('[data-switch="tray"]') as HTMLInputElement).click());
    expect(localStorage.getItem("zephi_setting_close_behavior")).toBe('"quit"');
    expect(localStorage.getItem("zephi_setting_start_minimized")).toBe("false");
    await act(async () => (q('[data-switch="startup"]') as HTMLInputElement).click());
    expect(localStorage.getItem("zephi_setting_launch_on_startup")).toBe("false");
    expect(onComplete).not.toHaveBeenCalled();
  });
});

describe("welcome title", () => {
  it("stands fully painted at once when the system asks for fewer animations", async () => {
    vi.useFakeTimers();
    const original = window.matchMedia;
    window.matchMedia = ((query: string) => ({
      matches: query === "(prefers-reduced-motion: reduce)",
      media: query,
      addEventListener: () => {},
      removeEventListener: () => {},
    })) as unknown as typeof window.matchMedia;
    try {
      await mount();
      expect(q("[data-reveal]")?.getAttribute("data-reveal")).toBe("117");
      await flush(2500);
      expect(q("[data-reveal]")?.getAttribute("data-reveal")).toBe("117");
    } finally {
      window.matchMedia = original;
    }
  });
});
