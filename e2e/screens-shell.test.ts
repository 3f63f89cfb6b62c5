// The app shell in the real program with the real backend: navigation history, quests
// badge, the three themes, and the account control for a guest and a signed-in user.
import { describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { shot, useFixture } from "./fixture";
import { recordingOpener } from "./games-support";
import {
  attr,
  exists,
  newUser,
  openMainView,
  press,
  questState,
  signInAndOpen,
  sleep,
  tabButton,
  text,
  until,
  waitForFocus,
  windowOf,
  xdo,
} from "./screens-support";

const fx = useFixture();
const launch = (env: Record<string, string> = {}) => fx.launch({ env });

const back = '[data-nav-arrows] button[aria-label="Back"]';
const forward = '[data-nav-arrows] button[aria-label="Forward"]';

async function navState(a: RunningApp) {
  return a.driver.executeScript(
    `const q = (s) => document.querySelector(s);
     return {
       label: q("[data-tab-label]").textContent,
       view: q("[data-tab-view]").dataset.tabView,
       back: !q(arguments[0]).disabled,
       forward: !q(arguments[1]).disabled,
       active: q("[data-sidenav] button[aria-current=page]").dataset.tab,
     };`,
    back,
    forward,
  );
}

describe("navigation", () => {
  it("home, games, quests, back, back leaves home with forward; rewards then drops the rest", async () => {
    const a = await launch();
    await openMainView(a.driver);
    expect(await navState(a)).toEqual({ label: "Home", view: "home", back: false, forward: false, active: "home" });

    await press(a.driver, tabButton("games"));
    await press(a.driver, tabButton("quests"));
    expect(await navState(a)).toEqual({ label: "Quests", view: "quests", back: true, forward: false, active: "quests" });
    // The active tab again changes nothing.
    await press(a.driver, tabButton("quests"));
    await press(a.driver, back);
    await press(a.driver, back);
    expect(await navState(a)).toEqual({ label: "Home", view: "home", back: false, forward: true, active: "home" });

    await press(a.driver, tabButton("rewards"));
    expect(await navState(a)).toEqual({
      label: "Rewards",
      view: "rewards",
      back: true,
      forward: false,
      active: "rewards",
    });
    await press(a.driver, back);
    expect(await navState(a)).toEqual({ label: "Home", view: "home", back: false, forward: true, active: "home" });
    await press(a.driver, forward);
    expect((await navState(a)) as { label: string }).toMatchObject({ label: "Rewards", forward: false });
  });
});

describe("overlay toggle", () => {
  it("a real Shift+Tab keeps focus in place while the overlay is enabled, and moves it once disabled", async () => {
    const a = await launch();
    await openMainView(a.driver);
    await windowOf(a.pid);
    // Keys go to the focused window.
    await waitForFocus(a, 2500);
    const focused = () =>
      a.driver.executeScript("return document.activeElement?.getAttribute('aria-label') ?? null") as Promise<
        string | null
      >;
    const shiftTab = async () => {
      xdo("key", "shift+Tab");
      await sleep(300);
    };

    await a.driver.executeScript(`document.querySelector('[data-sidenav] button[aria-label="Settings"]').focus()`);
    await shiftTab();
    expect(await focused()).toBe("Settings");

    await a.driver.executeScript(`localStorage.setItem("zephi_setting_overlay_enabled", "false")`);
    // The same key now reaches focus navigation, which proves it arrives at all.
    await shiftTab();
    expect(await focused()).toBe("Rewards");
  });
});

describe("onboarding gate", () => {
  it("a first run opens the onboarding; Preview mode finishes it into the main view", async () => {
    const a = await launch();
    expect(await until(() => exists(a.driver, "[data-onboarding]"), 10_000)).toBe(true);
    expect(await exists(a.driver, "[data-main-view]")).toBe(false);
    await a.driver.executeScript(
      `[...document.querySelectorAll("[data-onboarding] button")].find((b) => b.textContent === "Preview mode").click();`,
    );
    expect(await until(() => exists(a.driver, "[data-main-view]"))).toBe(true);
    expect(await exists(a.driver, "[data-onboarding]")).toBe(false);
    // Finished for good: a reload goes straight to the main view.
    await a.driver.executeScript("location.reload()");
    await sleep(300);
    expect(await until(() => exists(a.driver, "[data-main-view]"), 10_000)).toBe(true);
    expect(await exists(a.driver, "[data-onboarding]")).toBe(false);
  });
});

describe("quests badge", () => {
  const badge = "[data-sidenav] [data-quests-badge]";

  it("counts today's open quests and follows quest updates", async () => {
    const a = await launch();
    await openMainView(a.driver, { zephi_daily_quests_state: questState({ play15: true, watchAd: true }) });
    expect(await text(a.driver, badge)).toBe("2");

    await a.driver.executeScript(
      `window.dispatchEvent(new CustomEvent("zephi_quests_updated", { detail: JSON.parse(arguments[0]) }));`,
      questState({ play15: true, play45: true, winMatch: true, watchAd: true }),
    );
    expect(await until(async () => !(await exists(a.driver, badge)))).toBe(true);

    // A yesterday's record counts as a fresh day: all four open.
    await openMainView(a.driver, {
      zephi_daily_quests_state: JSON.stringify({ ...JSON.parse(questState({ play15: true })), date: "2000-01-01" }),
    });
    expect(await text(a.driver, badge)).toBe("4");
  });
});

describe("status pill", () => {
  it("goes live on a started session and back to ready when it stops", async () => {
    const a = await launch();
    await openMainView(a.driver);
    const pill = async () =>
      a.driver.executeScript(
        `const p = document.querySelector("[data-status-pill]");
         return [p.textContent, getComputedStyle(p).color, getComputedStyle(p.firstElementChild).backgroundColor];`,
      ) as Promise<[string, string, string]>;
    const [readyText, readyColor] = await pill();
    expect([readyText, readyColor]).toEqual(["Ready to track", "rgb(156, 163, 175)"]);

    const session = { gameId: "valorant", gameName: "Valorant", minutesPlayed: 0, coinsEarned: 0, isActive: true };
    // On a loaded machine the screens' listeners may attach a moment after the view shows,
    // and the redraw follows the event a moment later: send the start until it is seen.
    // The text in the success text tone, the dot in the success fill.
    const live = ["Valorant - Live Tracking", "rgb(52, 199, 123)", "rgb(25, 120, 76)"];
    let seen = await pill();
    await until(async () => {
      await a.driver.executeScript(
        `window.dispatchEvent(new CustomEvent("zephi_session_started", { detail: arguments[0] }));`,
        session,
      );
      await sleep(100);
      seen = await pill();
      return JSON.stringify(seen) === JSON.stringify(live);
    }, 5000);
    expect(seen).toEqual(live);

    // No tick ever arrived; the stop alone brings it back.
    await a.driver.executeScript(
      `window.dispatchEvent(new CustomEvent("zephi_session_stopped", { detail: arguments[0] }));`,
      { ...session, isActive: false },
    );
    expect(await until(async () => (await pill())[0] === "Ready to track", 5000)).toBe(true);
  });
});

describe("themes", () => {
  const expected = {
    dark: { shell: "rgb(39, 41, 46)", canvas: "rgb(22, 24, 28)", panel: "rgb(38, 46, 45)" },
    light: { shell: "rgb(248, 248, 248)", canvas: "rgb(235, 235, 235)", panel: "rgb(237, 241, 238)" },
    oled: { shell: "rgb(0, 0, 0)", canvas: "rgb(10, 10, 13)", panel: "rgb(5, 5, 7)" },
  } as const;

  it("switches between dark, light and oled and saves a screenshot of each", async () => {
    const a = await launch();
    for (const theme of ["dark", "light", "oled"] as const) {
      await openMainView(a.driver, { zephi_theme: theme });
      const seen = await a.driver.executeScript(
        `const bg = (s) => getComputedStyle(document.querySelector(s)).backgroundColor;
         return {
           theme: document.documentElement.dataset.theme,
           shell: bg("[data-titlebar]"),
           nav: bg("[data-sidenav]"),
           canvas: bg("[data-tab-view]"),
           panel: bg("[data-right-panel]"),
           primary: bg("[data-sidenav] button[aria-current=page]"),
         };`,
      );
      const e = expected[theme];
      expect(seen).toEqual({ theme, shell: e.shell, nav: e.shell, canvas: e.canvas, panel: e.panel, primary: "rgb(82, 128, 42)" });
      await sleep(300);
      await shot(a, `main-${theme}.png`);
    }

    // A change while running (what applying a theme does) redraws at once, no reload.
    for (const theme of ["light", "dark"] as const) {
      const shell = await a.driver.executeScript(
        `document.documentElement.setAttribute("data-theme", arguments[0]);
         return getComputedStyle(document.querySelector("[data-titlebar]")).backgroundColor;`,
        theme,
      );
      expect(shell).toBe(expected[theme].shell);
    }
  });
});

describe("account control", () => {
  it("a guest sees the sign-in button and no account menu", async () => {
    const a = await launch();
    await openMainView(a.driver);
    expect(await attr(a.driver, '[data-sidenav] button[aria-label="Sign In"]', "aria-label")).toBe("Sign In");
    expect(await exists(a.driver, 'button[aria-label="Account menu"]')).toBe(false);
    expect(await text(a.driver, "[data-coin-pill] [data-coin-text]")).toBe("0.00 ZC ($0.00)");
  });

  it("a signed-in user gets the avatar and its menu; Upgrade opens the plans page; Sign out returns to guest", async () => {
    const opener = recordingOpener();
    // A balance, so that the coin pill has something to show.
    const user = await newUser(fx.service, 12.5);
    const a = await launch(opener.env);
    await signInAndOpen(a.driver, user);
    const avatar = '[data-sidenav] button[aria-label="Account menu"]';
    expect(await until(() => exists(a.driver, avatar), 10_000)).toBe(true);
    expect(await exists(a.driver, 'button[aria-label="Sign In"]')).toBe(false);
    expect(await until(async () => (await text(a.driver, "[data-coin-text]")) === "12.50 ZC ($1.25)", 10_000)).toBe(
      true,
    );

    await press(a.driver, avatar);
    const rows = await a.driver.executeScript(
      `return [...document.querySelectorAll("[data-user-menu] > *")].map((e) => e.getAttribute("role") === "separator" ? "|" : e.textContent);`,
    );
    expect(rows).toEqual(["View profile", "Upgrade to Zephion+", "Add a friend", "|", "Sign out"]);

    // A press anywhere else closes it.
    await a.driver.executeScript(
      `document.querySelector("[data-tab-view]").dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));`,
    );
    expect(await until(async () => !(await exists(a.driver, "[data-user-menu]")))).toBe(true);

    await press(a.driver, avatar);
    await a.driver.executeScript(
      `[...document.querySelectorAll("[data-user-menu] button")].find((b) => b.textContent === "Upgrade to Zephion+").click();`,
    );
    expect(await exists(a.driver, "[data-user-menu]")).toBe(false);
    const opened = await until(() => opener.opened().join("\n"));
    expect(opened).toBe(`${fx.service.url}/tournaments/plans`);

    await press(a.driver, avatar);
    await a.driver.executeScript(
      `[...document.querySelectorAll("[data-user-menu] button")].find((b) => b.textContent === "Sign out").click();`,
    );
    expect(await until(() => exists(a.driver, 'button[aria-label="Sign In"]'))).toBe(true);
    expect(await exists(a.driver, avatar)).toBe(false);
    expect(await text(a.driver, "[data-coin-text]")).toBe("0.00 ZC ($0.00)");
  });
});

