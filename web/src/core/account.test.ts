import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createAccountState } from "./account";
import { logger } from "./logger";
import { guestUser, saveSession } from "./session";
import { emit } from "./events";

const stops: (() => void)[] = [];
afterEach(() => {
  while (stops.length) stops.pop()!();
  document.documentElement.removeAttribute("data-theme");
});
beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "log").mockImplementation(() => {});
});

function boot(location = "http://localhost/", fetchLifetimeEarned = vi.fn(async () => 0)) {
  const state = createAccountState({ location, fetchLifetimeEarned });
  stops.push(state.start());
  return { state, fetchLifetimeEarned };
}

describe("account state boot", () => {
  it("applies the stored theme, logs the boot and opens onboarding on the first run", async () => {
    localStorage.setItem("zephi_theme", "oled");
    const before = logger.getLogs().length;
    const { state, fetchLifetimeEarned } = boot();
    expect(document.documentElement.getAttribute("data-theme")).toBe("oled");
    expect(state.isOnboardingOpen).toBe(true);
    const booted = logger.getLogs().slice(before).find((e) => e.message === "Zephion Desktop booted")!;
    expect(booted).toMatchObject({ level: "INFO", module: "app", data: { hwid: state.user.desktopHwid, auth: false } });
    await new Promise((r) => setTimeout(r, 0));
    expect(state.user.id).toBe("guest");
    expect(fetchLifetimeEarned).not.toHaveBeenCalled();
  });

  it.each([
    ["finished onboarding", "http://localhost/", true, false],
    ["finished, but the address asks", "http://localhost/?onboarding", true, true],
    ["first run", "http://localhost/?x=1", false, true],
  ])("%s -> onboarding open %s", (_, location, onboarded, open) => {
    if (onboarded) localStorage.setItem("zephi_onboarded_v4", "true");
    expect(boot(location).state.isOnboardingOpen).toBe(open);
  });
});

describe("account state handlers", () => {
  it("takes the totals of each reward grant and notifies subscribers", () => {
    const { state } = boot();
    const redraw = vi.fn();
    state.subscribe(redraw);
    emit("zephi_reward_granted", {
      userId: "guest", amount: 0.08, grantType: "ad", reason: "Rewarded Sponsor Stream", nextCoins: 0.08, nextLifetime: 1.28,
    });
    expect(state.user).toMatchObject({ zephiCoins: 0.08, lifetimeEarned: 1.28 });
    expect(redraw).toHaveBeenCalled();
  });

  it("completing onboarding saves the record, marks it done and closes", () => {
    const { state } = boot();
    const user = { ...guestUser(), favoriteGames: ["lol"] };
    state.handleOnboardingComplete(user);
    expect(state.isOnboardingOpen).toBe(false);
    expect(localStorage.getItem("zephi_onboarded_v4")).toBe("true");
    expect(JSON.parse(localStorage.getItem("zephi_desktop_session")!).favoriteGames).toEqual(["lol"]);
    expect(state.user.favoriteGames).toEqual(["lol"]);
  });

  it("logout replaces the user with a saved guest", () => {
    saveSession({ ...guestUser(), id: "local-1", username: "Offline" });
    const { state } = boot();
    expect(state.user.id).toBe("local-1");
    state.handleLogout();
    expect(state.user.id).toBe("guest");
    expect(JSON.parse(localStorage.getItem("zephi_desktop_session")!).id).toBe("guest");
  });
});

describe("account state restart", () => {
  it("a second start after a stop listens again but boots once", () => {
    const fetchLifetimeEarned = vi.fn(async () => 0);
    const state = createAccountState({ location: "http://localhost/", fetchLifetimeEarned });
    const before = logger.getLogs().length;
    state.start()();
    stops.push(state.start());
    const grant = { userId: "guest", amount: 1, grantType: "ad", reason: "r", nextCoins: 1, nextLifetime: 1 };
    emit("zephi_reward_granted", grant);
    expect(state.user.zephiCoins).toBe(1);
    expect(logger.getLogs().slice(before).filter((e) => e.message === "Zephion Desktop booted")).toHaveLength(1);
  });
});
