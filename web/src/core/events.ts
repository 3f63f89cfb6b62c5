// The UI event bus: typed events dispatched on window.
import type { LeagueLiveGame } from "./games";
import type { LeagueLiveFigures } from "./leagueLive";
import type { RewardGrantedDetail } from "./ledger";
import type { PlaySessionRecord, SessionHistoryEntry } from "./play";
import type { QuestState } from "./quests";
import type { SettingValue } from "./settings";

/** Every event on the bus with the type of its detail. */
export interface UiEvents {
  zephi_setting_change: { key: string; value: SettingValue };
  zephi_reward_granted: RewardGrantedDetail;
  zephi_balance_updated: number;
  zephi_history_updated: undefined;
  zephi_quests_updated: QuestState;
  zephi_streak_claimed: { nextStreak: number; reward: number };
  zephi_session_started: PlaySessionRecord;
  zephi_session_tick: PlaySessionRecord;
  zephi_session_stopped: PlaySessionRecord;
  zephi_sessions_history_updated: SessionHistoryEntry[];
  zephi_league_victory: LeagueLiveGame;
  /** The running match's live figures changed (null: no match). */
  zephi_league_live: LeagueLiveFigures | null;
  zephi_toggle_overlay: undefined;
  /** The server started or stopped accepting the signed-in user's session. */
  zephi_session_changed: undefined;
  /** 00:00 UTC passed; the detail is the new day (YYYY-MM-DD). */
  zephi_day_changed: string;
}

export type UiEventName = keyof UiEvents;

type DetailArgs<K extends UiEventName> = UiEvents[K] extends undefined ? [] : [detail: UiEvents[K]];

/** Dispatches synchronously on window; listeners run in registration order. */
export function emit<K extends UiEventName>(name: K, ...args: DetailArgs<K>): void {
  if (typeof window === "undefined") return;
  window.dispatchEvent(new CustomEvent(name, { detail: args[0] }));
}

/** Returns the unsubscribe function. */
export function listen<K extends UiEventName>(
  name: K,
  handler: (detail: UiEvents[K]) => void,
): () => void {
  if (typeof window === "undefined") return () => {};
  const wrapped = (event: Event) => handler((event as CustomEvent<UiEvents[K]>).detail);
  window.addEventListener(name, wrapped);
  return () => window.removeEventListener(name, wrapped);
}
