// The local-storage key table and the guarded way to the store.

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
  /** ZC per kind and minutes per game for each UTC day, by user id (the activity charts). */
  dailyActivityPrefix: "zephi_daily_activity_",
  /** Each game's tracked minutes over every day. */
  gameTrackedMinutes: "zephi_game_tracked_minutes",
} as const;

/** Local storage, or undefined where it is missing or refused. */
export function storage(): Storage | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}
