// The local-storage key table and the guarded way to the store.

/** Every local-storage key of the web UI (prefixes end in "_" and take an id or name). */
export const STORAGE_KEYS = {
  session: "zephi_desktop_session",
  deviceId: "zephi_desktop_hwid",
  onboarded: "zephi_onboarded_v4",
  preferences: "zephi_desktop_preferences",
  lifetimeEarnedPrefix: "zephi_lifetime_earned_",
  /** One installation-wide copy before day state was kept per user; the first reader adopts it. */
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
  // Per user id ("guest" for the guest): what one account earns or pins on this PC is its own.
  localTransactionsPrefix: "zephi_local_transactions_",
  dailyQuestsPrefix: "zephi_daily_quests_state_",
  gameplayCapDatePrefix: "zephi_gameplay_cap_date_",
  todayGameplayEarnedPrefix: "zephi_today_gameplay_earned_",
  /** {date, total}: every ZC credited to the user on that UTC day. */
  todayCreditedPrefix: "zephi_today_credited_",
  favoriteGamesPrefix: "zephi_favorite_games_",
  /** The UTC day the evening streak reminder was last shown, per user id. */
  streakRemindedPrefix: "zephi_streak_reminded_",
  /** ZC per kind and minutes per game for each UTC day, by user id (the activity charts). */
  dailyActivityPrefix: "zephi_daily_activity_",
  /** Each game's tracked minutes over every day. */
  gameTrackedMinutes: "zephi_game_tracked_minutes",
} as const;

/** The owner part of a per-user key: an empty id is the guest's. */
export function keyOwner(userId: string): string {
  return userId === "" ? "guest" : userId;
}

/**
 * Moves a value kept under an installation-wide key (before day state was per user) to the
 * reader's own key. Nothing writes the old key any more, so it is found at most once after an
 * upgrade, and the one using the app then is the one who earned it.
 */
export function adoptLegacy(legacyKey: string, ownKey: string): void {
  try {
    const legacy = localStorage.getItem(legacyKey);
    if (legacy === null) return;
    localStorage.setItem(ownKey, legacy);
    localStorage.removeItem(legacyKey);
  } catch {
    // unreadable storage: the reader falls back as for any unreadable value
  }
}

/** Local storage, or undefined where it is missing or refused. */
export function storage(): Storage | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}
