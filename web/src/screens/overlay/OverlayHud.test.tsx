import { act } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { useDomRoot } from "../../testing/domRoot";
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
});
