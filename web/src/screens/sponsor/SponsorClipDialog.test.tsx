import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadQuestState, saveQuestState } from "../../core/quests";
import { localTransactions } from "../../testing/rewardsTestSupport";
import { useDomRoot } from "../../testing/domRoot";
import { SponsorClipDialog } from "./SponsorClipDialog";

const dom = useDomRoot();

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "Date"] });
  vi.setSystemTime(new Date("2026-12-18T09:00:00Z"));
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

const q = (s: string) => document.querySelector<HTMLElement>(s);
const textOf = (s: string) => q(s)?.textContent ?? null;

function render(open: boolean, onClose = vi.fn(), onRewardClaimed = vi.fn()) {
  act(() => dom.root.render(<SponsorClipDialog open={open} onClose={onClose} onRewardClaimed={onRewardClaimed} />));
  return { onClose, onRewardClaimed };
}

function seconds(n: number) {
  act(() => {
    vi.advanceTimersByTime(n * 1000);
  });
}

describe("sponsor clip dialog", () => {
  it("counts down 15 s, closable only once ready, and offers the claim", () => {
    const { onClose } = render(true);
    expect(textOf("[data-sponsor-status]")).toBe("Watch stream: 15s remaining");
    expect(q("[data-sponsor-fill]")?.style.width).toBe("0%");
    expect(textOf("[data-sponsor-count]")).toBe("Ad 1 of 5 today");
    expect(q("[data-sponsor-close]")).toBeNull();
    expect(q("[data-sponsor-action]")).toBeNull();

    // Neither the backdrop nor Escape closes a counting dialog.
    act(() => q("[data-sponsor-backdrop]")!.click());
    act(() => {
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
    });
    seconds(14);
    expect(textOf("[data-sponsor-status]")).toBe("Watch stream: 1s remaining");
    expect(onClose).not.toHaveBeenCalled();

    seconds(1);
    expect(textOf("[data-sponsor-status]")).toBe("Reward Ready");
    expect(q("[data-sponsor-fill]")?.style.width).toBe("100%");
    expect(textOf("[data-sponsor-action]")).toBe("Claim +0.08 ZC ($0.01)");
    act(() => q("[data-sponsor-close]")!.click());
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(localTransactions()).toEqual([]);
  });

  it("a reopened dialog starts again at 15 s", () => {
    render(true);
    seconds(15);
    render(false);
    render(true);
    expect(textOf("[data-sponsor-status]")).toBe("Watch stream: 15s remaining");
    expect(q("[data-sponsor-action]")).toBeNull();
  });

  it.each([
    [0, "Ad 1 of 5 today"],
    [4, "Ad 5 of 5 today"],
    [5, "Daily ad limit reached (5/5). Resets at midnight."],
  ])("with %i clips watched the stream reads %s", (watched, line) => {
    saveQuestState({ ...loadQuestState(), adsWatchedToday: watched });
    render(true);
    expect(textOf("[data-sponsor-count]")).toBe(line);
  });

  it("capped: counts down, then only closes, crediting nothing", async () => {
    saveQuestState({ ...loadQuestState(), adsWatchedToday: 5, watchAd: true });
    const { onClose, onRewardClaimed } = render(true);
    seconds(15);
    expect(textOf("[data-sponsor-status]")).toBe("Limit Reached");
    expect(textOf("[data-sponsor-action]")).toBe("Close (Daily Cap Reached)");
    await act(async () => q("[data-sponsor-action]")!.click());
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(onRewardClaimed).not.toHaveBeenCalled();
    expect(localTransactions()).toEqual([]);
  });

  it("a double press claims one clip", async () => {
    const { onClose, onRewardClaimed } = render(true);
    seconds(15);
    await act(async () => {
      q("[data-sponsor-action]")!.click();
      q("[data-sponsor-action]")?.click();
    });
    expect(onRewardClaimed.mock.calls).toEqual([[0.08]]);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(loadQuestState().adsWatchedToday).toBe(1);
    expect(localTransactions().filter((e) => e.title === "Rewarded Sponsor Stream")).toHaveLength(1);
  });

  it("a clip claimed elsewhere while counting changes the texts", () => {
    saveQuestState({ ...loadQuestState(), adsWatchedToday: 4 });
    render(true);
    expect(textOf("[data-sponsor-count]")).toBe("Ad 5 of 5 today");
    act(() => saveQuestState({ ...loadQuestState(), adsWatchedToday: 5 }));
    expect(textOf("[data-sponsor-count]")).toBe("Daily ad limit reached (5/5). Resets at midnight.");
  });
});
