// Sponsor clips: the claim under the daily limit, and the countdown the clip dialog draws.
import { grantReward, SPONSOR_CLIP_REWARD } from "./ledger";
import { completeQuest, loadQuestState, saveQuestState, type QuestState } from "./quests";
import { onPageVisibility, pageHidden } from "./visibility";
import { REWARD_TYPES } from "./rewardTable";

export const SPONSOR_DAILY_LIMIT = REWARD_TYPES.ad.count ?? Number.POSITIVE_INFINITY;
export const SPONSOR_COUNTDOWN_SECONDS = 15;
export const SPONSOR_COUNTDOWN_TICK_MS = 1000;

export interface SponsorClaimResult {
  granted: number;
  count: number;
  capReached: boolean;
}

export function sponsorCapped(state: QuestState = loadQuestState()): boolean {
  return state.adsWatchedToday >= SPONSOR_DAILY_LIMIT;
}

export async function claimSponsorClip(userId: string): Promise<SponsorClaimResult> {
  const state = loadQuestState(userId);
  if (state.adsWatchedToday >= SPONSOR_DAILY_LIMIT) {
    return { granted: 0, count: state.adsWatchedToday, capReached: true };
  }
  const hadWatchAd = state.watchAd;
  // Counted and saved before the credit's wait, so a second press sees the new count.
  state.adsWatchedToday += 1;
  saveQuestState(state, userId);
  const count = state.adsWatchedToday;
  await grantReward(userId, "ad", SPONSOR_CLIP_REWARD, "Rewarded Sponsor Stream");
  if (!hadWatchAd) await completeQuest("watchAd", userId);
  return { granted: SPONSOR_CLIP_REWARD, count, capReached: count >= SPONSOR_DAILY_LIMIT };
}

/** The dialog's countdown: closed -> counting -> ready -> closed. */
export interface SponsorCountdownState {
  open: boolean;
  remaining: number;
  ready: boolean;
  claiming: boolean;
}

export const CLOSED_COUNTDOWN: SponsorCountdownState = {
  open: false,
  remaining: SPONSOR_COUNTDOWN_SECONDS,
  ready: false,
  claiming: false,
};

export function openCountdown(): SponsorCountdownState {
  return { open: true, remaining: SPONSOR_COUNTDOWN_SECONDS, ready: false, claiming: false };
}

export function tickCountdown(state: SponsorCountdownState): SponsorCountdownState {
  if (!state.open || state.ready) return state;
  if (state.remaining <= 1) return { ...state, remaining: 0, ready: true };
  return { ...state, remaining: state.remaining - 1 };
}

export function closeCountdown(): SponsorCountdownState {
  return { ...CLOSED_COUNTDOWN };
}

/** Fraction of the track to fill, 0 to 1. */
export function countdownProgress(state: SponsorCountdownState): number {
  return (SPONSOR_COUNTDOWN_SECONDS - state.remaining) / SPONSOR_COUNTDOWN_SECONDS;
}

export function canCloseCountdown(state: SponsorCountdownState): boolean {
  return state.open && state.ready;
}

export interface SponsorDialogHooks {
  /** Called with every new state, for the dialog to redraw. */
  onChange(state: SponsorCountdownState): void;
  /** The account state's handler; it makes no credit of its own. */
  onRewardClaimed(amount: number): void;
  /** Tells the app shell to close the dialog. */
  onClose(): void;
  currentUserId(): string;
}

/**
 * Drives one dialog: owns its 1,000 ms timer while counting and guards the action so a
 * second press during a claim does nothing. The count holds while the window is hidden or
 * minimised: a clip nobody can see is not being watched.
 */
export class SponsorCountdown {
  private state: SponsorCountdownState = closeCountdown();
  private timer: ReturnType<typeof setInterval> | null = null;
  private unwatchVisibility: (() => void) | null = null;

  constructor(private readonly hooks: SponsorDialogHooks) {}

  get current(): SponsorCountdownState {
    return this.state;
  }

  open(): void {
    this.stopTimer();
    this.set(openCountdown());
    this.unwatchVisibility ??= onPageVisibility((hidden) => {
      if (hidden) this.stopTimer();
      else this.startTimer();
    });
    this.startTimer();
  }

  /** The close control; refused while counting. Returns whether the dialog closed. */
  requestClose(): boolean {
    if (!canCloseCountdown(this.state)) return false;
    this.close();
    return true;
  }

  /** The action button: claim when not capped, then close; capped just closes. */
  async pressAction(): Promise<void> {
    if (!this.state.open || !this.state.ready || this.state.claiming) return;
    if (!sponsorCapped()) {
      this.set({ ...this.state, claiming: true });
      try {
        await claimSponsorClip(this.hooks.currentUserId());
        this.hooks.onRewardClaimed(SPONSOR_CLIP_REWARD);
      } catch {
        // Credit failures are absorbed by the ledger; the dialog closes regardless.
      }
    }
    this.close();
  }

  dispose(): void {
    this.stopTimer();
    this.stopWatchingVisibility();
  }

  private close(): void {
    this.stopTimer();
    this.stopWatchingVisibility();
    this.set(closeCountdown());
    this.hooks.onClose();
  }

  private set(next: SponsorCountdownState): void {
    if (next === this.state) return;
    this.state = next;
    this.hooks.onChange(next);
  }

  private startTimer(): void {
    if (this.timer !== null || !this.state.open || this.state.ready || pageHidden()) return;
    this.timer = setInterval(() => {
      this.set(tickCountdown(this.state));
      if (this.state.ready) this.stopTimer();
    }, SPONSOR_COUNTDOWN_TICK_MS);
  }

  private stopWatchingVisibility(): void {
    this.unwatchVisibility?.();
    this.unwatchVisibility = null;
  }

  private stopTimer(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
  }
}
