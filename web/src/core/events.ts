// The UI event bus: typed events dispatched on window. It imports nothing: a module that emits
// an event with a payload of its own types declares that event here from its own file, e.g.
//   declare module "./events" { interface UiEvents { zephi_x: MyPayload } }

/** Every event on the bus with the type of its detail. */
export interface UiEvents {
  /** The value is a setting's stored form (see readSetting). */
  zephi_setting_change: { key: string; value: boolean | string | number };
  /** One credited grant and the totals after it; the ledger's emit is checked against this shape. */
  zephi_reward_granted: {
    userId: string;
    amount: number;
    grantType: string;
    /** As the caller passed it; absent when it passed none. */
    reason?: string;
    nextCoins: number;
    nextLifetime: number;
  };
  zephi_balance_updated: number;
  zephi_history_updated: undefined;
  zephi_streak_claimed: { nextStreak: number; reward: number };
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
