import { act } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { guestUser, type UserRecord } from "../../core/session";
import { writeSetting } from "../../core/settings";
import { AppShell } from "./AppShell";
import { useDomRoot } from "../../testing/domRoot";

// The HUD slot shows its open flag, so the toggle can be seen.
vi.mock("../overlay/OverlayHud", () => ({
  OverlayHud: ({ open }: { open: boolean }) => <div data-hud={String(open)} />,
}));
// The sign-in slot offers a button that reports a successful sign-in.
vi.mock("../signin/SignInDialog", () => ({
  SignInDialog: ({ onSuccess }: { onSuccess: (u: UserRecord) => void }) => (
    <button type="button" data-sign-in-success onClick={() => onSuccess(member)} />
  ),
}));
// Watchers are recorded: which user each ran for, and how many ran at once.
const watchers = vi.hoisted(() => ({ started: [] as string[], running: 0, most: 0 }));
vi.mock("../../core/play", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../core/play")>()),
  startGameWatcher: (userId: string) => {
    watchers.started.push(userId);
    watchers.most = Math.max(watchers.most, ++watchers.running);
    return () => {
      watchers.running--;
    };
  },
}));

const member: UserRecord = { ...guestUser(), id: "member1", username: "ana", isPlatformAuth: true };


const dom = useDomRoot();

beforeEach(() => {
  localStorage.clear();
});


async function mount() {
  await act(async () => dom.root.render(<AppShell />));
}

const q = (s: string) => dom.container.querySelector(s);
const hud = () => q("[data-hud]")?.getAttribute("data-hud") ?? null;
const toggleEvent = () =>
  act(() => {
    window.dispatchEvent(new CustomEvent("zephi_toggle_overlay"));
  });

function shiftTab(target: EventTarget = window): KeyboardEvent {
  const e = new KeyboardEvent("keydown", { key: "Tab", shiftKey: true, bubbles: true, cancelable: true });
  act(() => {
    target.dispatchEvent(e);
  });
  return e;
}

describe("onboarding gate", () => {
  it("a first run shows only the onboarding; finishing it opens the main view for good", async () => {
    await mount();
    expect(q("[data-onboarding]")).not.toBeNull();
    expect(q("[data-main-view]")).toBeNull();

    const finish = [...dom.container.querySelectorAll("button")].find((b) => b.textContent === "Preview mode")!;
    await act(async () => finish.click());
    expect(q("[data-onboarding]")).toBeNull();
    expect(q("[data-main-view]")).not.toBeNull();
    expect(localStorage.getItem("zephi_onboarded_v4")).toBe("true");
  });

  it("a finished onboarding goes straight to the main view", async () => {
    localStorage.setItem("zephi_onboarded_v4", "true");
    await mount();
    expect(q("[data-main-view]")).not.toBeNull();
    expect(q("[data-onboarding]")).toBeNull();
  });
});

describe("game watcher", () => {
  it("runs for the current user under the onboarding too, and restarts on a user change", async () => {
    watchers.started.length = 0;
    watchers.most = 0;
    await mount();
    expect(q("[data-onboarding]")).not.toBeNull();
    expect(watchers.started).toEqual(["guest"]);

    const finish = [...dom.container.querySelectorAll("button")].find((b) => b.textContent === "Preview mode")!;
    await act(async () => finish.click());
    // Same user: the view change alone does not restart it.
    expect(watchers.started).toEqual(["guest"]);

    await act(async () => (q("[data-sign-in-success]") as HTMLButtonElement).click());
    expect(watchers.started.slice(0, 2)).toEqual(["guest", "member1"]);
    expect(watchers.most).toBe(1);
    dom.remount();
    expect(watchers.running).toBe(0);
  });
});

describe("overlay toggled during onboarding", () => {
  it("shows in its current state once the main view appears", async () => {
    await mount();
    shiftTab();
    expect(hud()).toBeNull();
    const finish = [...dom.container.querySelectorAll("button")].find((b) => b.textContent === "Preview mode")!;
    await act(async () => finish.click());
    expect(hud()).toBe("true");
  });
});

describe("overlay hotkey", () => {
  beforeEach(() => localStorage.setItem("zephi_onboarded_v4", "true"));

  it("Shift+Tab is taken from focus navigation while the overlay is enabled, even in an input", async () => {
    await mount();
    expect(shiftTab().defaultPrevented).toBe(true);
    const input = document.createElement("input");
    dom.container.append(input);
    input.focus();
    expect(shiftTab(input).defaultPrevented).toBe(true);
  });

  it("keeps its usual meaning once the overlay is disabled, without a reload", async () => {
    await mount();
    writeSetting("overlay_enabled", false);
    expect(shiftTab().defaultPrevented).toBe(false);
    writeSetting("overlay_enabled", true);
    expect(shiftTab().defaultPrevented).toBe(true);
  });

  it("Shift+Tab and the toggle event flip the HUD, and neither does once the overlay is disabled", async () => {
    await mount();
    expect(hud()).toBe("false");
    shiftTab();
    expect(hud()).toBe("true");
    toggleEvent();
    expect(hud()).toBe("false");
    writeSetting("overlay_enabled", false);
    toggleEvent();
    shiftTab();
    expect(hud()).toBe("false");
  });

  it("ignores Tab without Shift", async () => {
    await mount();
    const e = new KeyboardEvent("keydown", { key: "Tab", bubbles: true, cancelable: true });
    window.dispatchEvent(e);
    expect(e.defaultPrevented).toBe(false);
  });
});
