import { describe, expect, it } from "vitest";
import { SUPPORTED_GAMES } from "../../core/games";
import { guestUser } from "../../core/session";
import {
  easeInOutCubic,
  finalUserRecord,
  groupGames,
  initialRecord,
  liquidHeightPercent,
  mergeDetected,
  preferenceWrites,
  revealGradient,
  revealPosition,
  shortDeviceId,
} from "./onboardingLogic";

describe("onboarding record", () => {
  it.each([
    [undefined, undefined, { autoStartup: true, minimizeToTray: true }],
    [false, "quit", { autoStartup: false, minimizeToTray: false }],
    [true, "tray", { autoStartup: true, minimizeToTray: true }],
    [true, "something", { autoStartup: true, minimizeToTray: false }],
  ])("launch %s, close %s", (launch, close, expected) => {
    const user = { ...guestUser(), favoriteGames: ["wow"] };
    expect(initialRecord(user, launch, close)).toEqual({ games: ["wow"], ...expected });
  });

  it("a scan adds detected games after the favourites and removes nothing", () => {
    expect(mergeDetected(["cs2"], ["lol", "cs2", "wow"])).toEqual(["cs2", "lol", "wow"]);
    expect(mergeDetected(["cs2", "apex"], [])).toEqual(["cs2", "apex"]);
  });

  it("groups follow catalogue order whatever order the scan reports", () => {
    const { installed, more } = groupGames(SUPPORTED_GAMES, ["wow", "lol", "fortnite"]);
    expect(installed.map((g) => g.id)).toEqual(["lol", "fortnite", "wow"]);
    expect(more).toHaveLength(SUPPORTED_GAMES.length - 3);
    expect(more.map((g) => g.id)).not.toContain("wow");
  });

  it("the tray switch decides both close behaviour and start minimised", () => {
    expect(preferenceWrites({ autoStartup: false, minimizeToTray: false })).toEqual({
      launch_on_startup: false,
      close_behavior: "quit",
      start_minimized: false,
    });
    expect(preferenceWrites({ autoStartup: true, minimizeToTray: true })).toEqual({
      launch_on_startup: true,
      close_behavior: "tray",
      start_minimized: true,
    });
  });

  it("the final record takes the chosen games and registers the desktop only when signed in", () => {
    const record = { games: ["lol"], autoStartup: true, minimizeToTray: true };
    const guest = { ...guestUser(), isDesktopRegistered: true };
    expect(finalUserRecord(guest, record)).toMatchObject({ favoriteGames: ["lol"], isDesktopRegistered: false });
    const member = { ...guestUser(), id: "u1", isPlatformAuth: true, isDesktopRegistered: false };
    expect(finalUserRecord(member, record)).toMatchObject({ favoriteGames: ["lol"], isDesktopRegistered: true });
  });
});

describe("figures", () => {
  it.each([
    ["HWID-ABC123-XY9Z", "HWID-ABC1..."],
    ["HWID-ABC1", "HWID-ABC1"],
    ["", ""],
  ])("device id %s shows as %s", (id, shown) => expect(shortDeviceId(id)).toBe(shown));

  it.each([
    [1, 8],
    [2, 46],
    [3, 96],
    [0, 8],
    [4, 96],
    [1.5, 48],
  ])("step %s fills %s per cent", (step, pct) => expect(liquidHeightPercent(step)).toBe(pct));

  it("eases in and out through the middle", () => {
    expect(easeInOutCubic(0)).toBe(0);
    expect(easeInOutCubic(0.25)).toBeCloseTo(0.0625);
    expect(easeInOutCubic(0.5)).toBe(0.5);
    expect(easeInOutCubic(0.75)).toBeCloseTo(0.9375);
    expect(easeInOutCubic(1)).toBe(1);
  });

  it("the reveal runs from hidden to the plain text colour", () => {
    expect(revealPosition(0)).toBe(-17);
    expect(revealPosition(900)).toBe(50);
    expect(revealPosition(1800)).toBe(117);
    expect(revealPosition(5000)).toBe(117);
    // At the start everything right of 0 % is transparent; at the end the colour runs past 100 %.
    expect(revealGradient(-17, "white")).toBe(
      "linear-gradient(90deg, white -34%, #c679c4 -34%, #fa3d1d -25.5%, #ffb005 -17%, #e1e1fe -8.5%, #0358f7 0%, transparent 0%)",
    );
    expect(revealGradient(117, "white").startsWith("linear-gradient(90deg, white 100%")).toBe(true);
  });
});
