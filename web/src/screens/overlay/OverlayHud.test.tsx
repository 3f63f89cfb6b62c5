import { act } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { useDomRoot } from "../../testing/domRoot";
import { noteLeagueRecord } from "../../core/leagueLive";
import { startSession, stopSession } from "../../core/play";
import { hudFigures } from "./hudFigures";
import { OverlayHud } from "./OverlayHud";

const dom = useDomRoot();

beforeEach(() => {
  localStorage.clear();
});

const q = (s: string) => document.querySelector<HTMLElement>(s);
const session = { gameId: "valorant", gameName: "Valorant", minutesPlayed: 7, coinsEarned: 0.021, isActive: true };

describe("hudFigures", () => {
  it.each([
    [0, 0],
    [0.3, 50],
    [0.6, 100],
    [0.9, 100],
    [Number.NaN, 0],
  ])("today's %d ZC fill %d %% of the cap", (today, percent) => {
    expect(hudFigures(null, today).capPercent).toBe(percent);
  });

  it("no session is the standby view; a running one shows its figures", () => {
    expect(hudFigures(null, 0)).toMatchObject({ active: false, title: "Zephion Standby", minutes: 0, sessionEarned: 0 });
    expect(hudFigures(session, 0.1)).toMatchObject({ active: true, title: "Valorant", minutes: 7, sessionEarned: 0.021 });
  });
});

describe("overlay HUD", () => {
  it("redraws on session events and closes from its button and the backdrop", () => {
    const onClose = vi.fn();
    act(() => dom.root.render(<OverlayHud open onClose={onClose} />));
    expect(q("[data-hud-status]")?.textContent).toBe("READY TO TRACK");
    expect(q("[data-hud-title]")?.textContent).toBe("Zephion Standby");
    expect(q("[data-hud-minutes]")?.textContent).toBe("0 mins");
    expect(q("[data-hud-earned]")?.textContent).toBe("+0.00 ZC");
    expect(q("[data-hud-cap]")?.textContent).toBe("0.00 / 0.60 ZC");

    // The HUD reads the tracker, not the event's detail: with no live session it stays on standby.
    act(() => {
      window.dispatchEvent(new CustomEvent("zephi_session_tick", { detail: session }));
    });
    expect(q("[data-hud-title]")?.textContent).toBe("Zephion Standby");

    act(() => q('[aria-label="Close Overlay"]')!.click());
    act(() => q("[data-hud-backdrop]")!.click());
    act(() => q("[data-hud-panel]")!.click());
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("shows the League match's live line only during a League session", () => {
    const record = {
      is_in_game: true, game_time: 754.2, player_name: "Ana#EUW", game_mode: "CLASSIC", is_victory: false,
      is_defeat: false, kills: 5, deaths: 2, assists: 7, creep_score: 143, current_gold: 1275.5, level: 11,
      champion: "Annie", match_phase: "in_progress" as const,
    };
    try {
      startSession("valorant", "Valorant", "guest");
      act(() => dom.root.render(<OverlayHud open onClose={() => {}} />));
      act(() => noteLeagueRecord(record));
      expect(q("[data-hud-league]")).toBeNull();

      act(() => startSession("lol", "League of Legends", "guest"));
      expect(q("[data-hud-league]")?.textContent).toBe("5 / 2 / 7 · 143 CS · 12:34");
      expect(q("[data-hud-league-detail]")?.textContent).toBe("Annie · Level 11 · 1,275 gold");
      act(() => noteLeagueRecord({ ...record, is_in_game: false }));
      expect(q("[data-hud-league]")).toBeNull();
    } finally {
      act(() => stopSession());
      noteLeagueRecord(null);
    }
  });
});
