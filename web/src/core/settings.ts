// Settings store, theme preference, the local-storage key table and the UI event bus.

/** Every local-storage key of the web UI (prefixes end in "_" and take an id or name). */
export const STORAGE_KEYS = {
  session: "zephi_desktop_session",
  deviceId: "zephi_desktop_hwid",
  onboarded: "zephi_onboarded_v4",
  preferences: "zephi_desktop_preferences",
  lifetimeEarnedPrefix: "zephi_lifetime_earned_",
  localTransactions: "zephi_local_transactions",
  dailyQuests: "zephi_daily_quests_state",
  streakDatePrefix: "zephi_streak_date_",
  streakCountPrefix: "zephi_streak_count_",
  gameplaySessions: "zephi_gameplay_sessions",
  gameplayCapDate: "zephi_gameplay_cap_date",
  todayGameplayEarned: "zephi_today_gameplay_earned",
  /** Gameplay thousandths not yet credited to a user id (the ledger credits whole hundredths). */
  gameplayCarryPrefix: "zephi_gameplay_carry_milli_",
  /** Grants whose server write has not gone through yet (the grant outbox). */
  grantOutbox: "zephi_grant_outbox",
  settingPrefix: "zephi_setting_",
  theme: "zephi_theme",
  friendsPrefix: "zephi_friends_",
} as const;

export type CloseBehavior = "tray" | "quit";
export type Language = "en" | "ar";

/** Setting names with their defaults; `track_<game>` settings default to true. */
export const SETTING_DEFAULTS = {
  close_behavior: "tray" as string,
  launch_on_startup: true,
  start_minimized: false,
  overlay_enabled: true,
  reduce_motion: false,
  titlebar_balance: true,
  language: "en" as string,
  notify_quest_complete: true,
  notify_zc_earned: true,
  notify_streak: true,
  notify_marketplace: false,
  notify_sound: true,
  performance_mode: true,
  hardware_acceleration: true,
  auto_detect_games: true,
  share_analytics: true,
  public_stats: false,
};

export type SettingValue = boolean | string | number;

/** A default of "tray" types the setting as text, not as the literal "tray". */
export type Widen<T> = T extends string ? string : T extends number ? number : T extends boolean ? boolean : T;

function storage(): Storage | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

export function readSetting<T extends SettingValue>(name: string, fallback: T): Widen<T> {
  try {
    const raw = storage()?.getItem(STORAGE_KEYS.settingPrefix + name);
    if (raw == null) return fallback as Widen<T>;
    return JSON.parse(raw) as Widen<T>;
  } catch {
    return fallback as Widen<T>;
  }
}

export function writeSetting(name: string, value: SettingValue): void {
  try {
    const store = storage();
    if (!store) return;
    store.setItem(STORAGE_KEYS.settingPrefix + name, JSON.stringify(value));
  } catch {
    return;
  }
  emit("zephi_setting_change", { key: name, value });
}

/** "track_" + the id lower-cased, each run of other characters than a-z and 0-9 as one "_". */
export function trackSettingKey(gameId: string): string {
  return "track_" + gameId.toLowerCase().replace(/[^a-z0-9]+/g, "_");
}

export interface SettingBinding<T extends SettingValue> {
  readonly value: T;
  set(value: T): void;
  dispose(): void;
}

/** A live view of one setting: follows every writeSetting of that name in this page. */
export function bindSetting<T extends SettingValue>(
  name: string,
  fallback: T,
  onChange?: (value: Widen<T>) => void,
): SettingBinding<Widen<T>> {
  let current = readSetting(name, fallback);
  const stop = listen("zephi_setting_change", (detail) => {
    if (detail.key !== name) return;
    current = detail.value as Widen<T>;
    onChange?.(current);
  });
  return {
    get value() {
      return current;
    },
    set(value: Widen<T>) {
      writeSetting(name, value);
    },
    dispose: stop,
  };
}

// ---- Theme ----

export type ThemePreference = "dark" | "light" | "oled" | "system";
export type ResolvedTheme = "dark" | "light" | "oled";

const THEMES: readonly ThemePreference[] = ["dark", "light", "oled", "system"];

export function readThemePreference(): ThemePreference {
  try {
    const raw = storage()?.getItem(STORAGE_KEYS.theme);
    return THEMES.includes(raw as ThemePreference) ? (raw as ThemePreference) : "dark";
  } catch {
    return "dark";
  }
}

function darkSchemeQuery(): MediaQueryList | undefined {
  try {
    return typeof window !== "undefined" && typeof window.matchMedia === "function"
      ? window.matchMedia("(prefers-color-scheme: dark)")
      : undefined;
  } catch {
    return undefined;
  }
}

export function resolveTheme(preference: ThemePreference): ResolvedTheme {
  if (preference !== "system") return preference;
  const query = darkSchemeQuery();
  if (!query) return "dark";
  return query.matches ? "dark" : "light";
}

/** Sets data-theme on the root element and stores the preference; returns the resolved theme. */
export function applyTheme(preference: ThemePreference): ResolvedTheme {
  const resolved = resolveTheme(preference);
  if (typeof document !== "undefined") document.documentElement.setAttribute("data-theme", resolved);
  try {
    storage()?.setItem(STORAGE_KEYS.theme, preference);
  } catch {
    // a preference that cannot be stored still applies to this page
  }
  return resolved;
}

export interface ThemeState {
  readonly theme: ThemePreference;
  readonly actualTheme: ResolvedTheme;
  setTheme(preference: ThemePreference): void;
  toggleTheme(): void;
  dispose(): void;
}

/** While the state exists and the preference is "system", OS scheme changes re-apply it. */
export function createThemeState(onChange?: (state: ThemeState) => void): ThemeState {
  let theme = readThemePreference();
  let actualTheme = applyTheme(theme);
  const query = darkSchemeQuery();
  const set = (preference: ThemePreference) => {
    theme = preference;
    actualTheme = applyTheme(preference);
    onChange?.(state);
  };
  const onScheme = () => {
    if (theme === "system") set("system");
  };
  query?.addEventListener?.("change", onScheme);
  const state: ThemeState = {
    get theme() {
      return theme;
    },
    get actualTheme() {
      return actualTheme;
    },
    setTheme: set,
    toggleTheme() {
      set(theme === "dark" ? "light" : "dark");
    },
    dispose() {
      query?.removeEventListener?.("change", onScheme);
    },
  };
  return state;
}

// ---- UI event bus ----

export interface RewardGrantedDetail {
  userId: string;
  amount: number;
  grantType: string;
  /** As the caller passed it; absent when it passed none. */
  reason?: string;
  nextCoins: number;
  nextLifetime: number;
}

export interface QuestState {
  date: string;
  play15: boolean;
  play45: boolean;
  winMatch: boolean;
  winMatchReady?: boolean;
  watchAd: boolean;
  bonusPackClaimed: boolean;
  adsWatchedToday: number;
}

export interface PlaySessionRecord {
  gameId: string;
  gameName: string;
  minutesPlayed: number;
  coinsEarned: number;
  isActive: boolean;
}

export interface SessionHistoryEntry {
  id: string;
  gameId: string;
  gameName: string;
  minutes: number;
  zcEarned: number;
  timestamp: string;
  mode: string;
}

/** The reply of the League live-match probe. */
export interface LeagueLiveGame {
  is_in_game: boolean;
  game_time: number;
  player_name: string | null;
  game_mode: string | null;
  is_victory: boolean;
  is_defeat: boolean;
  kills: number;
  deaths: number;
  assists: number;
}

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
  zephi_toggle_overlay: undefined;
}

export type UiEventName = keyof UiEvents;

export const UI_EVENT_NAMES: readonly UiEventName[] = [
  "zephi_setting_change",
  "zephi_reward_granted",
  "zephi_balance_updated",
  "zephi_history_updated",
  "zephi_quests_updated",
  "zephi_streak_claimed",
  "zephi_session_started",
  "zephi_session_tick",
  "zephi_session_stopped",
  "zephi_sessions_history_updated",
  "zephi_league_victory",
  "zephi_toggle_overlay",
];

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
