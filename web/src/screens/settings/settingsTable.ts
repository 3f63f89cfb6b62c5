// The settings dialog's pages and preference rows, in navigation order.
import type { BooleanSetting } from "../../core/settings";
import type { ThemePreference } from "../../core/theme";
import { LOCALE_CODES, LOCALES, t } from "../../i18n/translate";

export type SettingsPageId =
  | "appearance"
  | "language"
  | "general"
  | "notifications"
  | "overlay"
  | "games"
  | "profile"
  | "privacy";

export interface SettingsPageEntry {
  id: SettingsPageId;
  group: "Display" | "App" | "Games" | "Account";
  label: string;
  badge?: string;
}

const page = (id: SettingsPageId, group: SettingsPageEntry["group"], beta = false): SettingsPageEntry => ({
  id,
  group,
  get label() {
    return t(`settings.page.${id}`);
  },
  get badge() {
    return beta ? t("settings.beta") : undefined;
  },
});

export const SETTINGS_PAGES: readonly SettingsPageEntry[] = [
  page("appearance", "Display"),
  page("language", "Display", true),
  page("general", "App"),
  page("notifications", "App"),
  page("overlay", "App"),
  page("games", "Games"),
  page("profile", "Account"),
  page("privacy", "Account"),
];

export function isSettingsPage(id: unknown): id is SettingsPageId {
  return SETTINGS_PAGES.some((page) => page.id === id);
}

/** An unknown page id opens the first page. */
export function settingsPageOrDefault(id: unknown): SettingsPageId {
  return isSettingsPage(id) ? id : "appearance";
}

export interface PreferenceRow {
  key: BooleanSetting;
  title: string;
  description: string;
}

// Texts are read when shown, in the language of the moment.
const row = (key: BooleanSetting, title: () => string, description: () => string): PreferenceRow => ({
  key,
  get title() {
    return title();
  },
  get description() {
    return description();
  },
});

/** The system's own name for "sign-in start" only where the system is Windows. */
export function startupTitle(userAgent: string = typeof navigator === "undefined" ? "" : navigator.userAgent): string {
  return /\bWindows\b/.test(userAgent) ? t("settings.startupWindows") : t("settings.startup");
}

export const PREFERENCE_ROWS = {
  reduce_motion: row("reduce_motion", () => t("settings.reduce_motion.title"), () => t("settings.reduce_motion.description")),
  titlebar_balance: row("titlebar_balance", () => t("settings.titlebar_balance.title"), () => t("settings.titlebar_balance.description")),
  launch_on_startup: row("launch_on_startup", startupTitle, () => t("settings.launch_on_startup.description")),
  start_minimized: row("start_minimized", () => t("settings.start_minimized.title"), () => t("settings.start_minimized.description")),
  notify_quest_complete: row("notify_quest_complete", () => t("settings.notify_quest_complete.title"), () => t("settings.notify_quest_complete.description")),
  notify_zc_earned: row("notify_zc_earned", () => t("settings.notify_zc_earned.title"), () => t("settings.notify_zc_earned.description")),
  notify_streak: row("notify_streak", () => t("settings.notify_streak.title"), () => t("settings.notify_streak.description")),
  notify_friend_request: row("notify_friend_request", () => t("settings.notify_friend_request.title"), () => t("settings.notify_friend_request.description")),
  notify_marketplace: row("notify_marketplace", () => t("settings.notify_marketplace.title"), () => t("settings.notify_marketplace.description")),
  notify_sound: row("notify_sound", () => t("settings.notify_sound.title"), () => t("settings.notify_sound.description")),
  overlay_enabled: row("overlay_enabled", () => t("settings.overlay_enabled.title"), () => t("settings.overlay_enabled.description")),
  performance_mode: row("performance_mode", () => t("settings.performance_mode.title"), () => t("settings.performance_mode.description")),
  hardware_acceleration: row("hardware_acceleration", () => t("settings.hardware_acceleration.title"), () => t("settings.hardware_acceleration.description")),
  auto_detect_games: row("auto_detect_games", () => t("settings.auto_detect_games.title"), () => t("settings.auto_detect_games.description")),
  share_analytics: row("share_analytics", () => t("settings.share_analytics.title"), () => t("settings.share_analytics.description")),
  public_stats: row("public_stats", () => t("settings.public_stats.title"), () => t("settings.public_stats.description")),
} as const;

export interface ThemeCardEntry {
  key: ThemePreference;
  title: string;
  icon: "moon" | "sun" | null;
  /** Background, inner card, square, long bar, short bar. */
  preview: readonly [string, string, string, string, string];
}

const DARK_PREVIEW = ["#1c1d21", "#2a2c31", "#3a3c42", "#a1a7b3", "#6b7180"] as const;

export const THEME_CARDS: readonly ThemeCardEntry[] = [
  { key: "dark", get title() { return t("settings.theme.dark"); }, icon: "moon", preview: DARK_PREVIEW },
  { key: "light", get title() { return t("settings.theme.light"); }, icon: "sun", preview: ["#eceef0", "#ffffff", "#e5e7eb", "#111827", "#6b7280"] },
  { key: "oled", get title() { return t("settings.theme.oled"); }, icon: null, preview: ["#000000", "#121214", "#1d1d20", "#a1a7b3", "#6b7180"] },
  { key: "system", get title() { return t("settings.theme.system"); }, icon: null, preview: DARK_PREVIEW },
];

/** Every language with a catalogue: its name in the language shown now, and in its own. */
export const LANGUAGES = LOCALE_CODES.map((code) => ({
  code,
  get label() {
    return t(`settings.language.${code}`);
  },
  native: LOCALES[code].native,
}));

export const CLOSE_BEHAVIORS = [
  { value: "tray", get label() { return t("settings.close.tray"); } },
  { value: "quit", get label() { return t("settings.close.quit"); } },
] as const;

/** The first 9 characters and "****" for a longer id; a short id as it is. */
export function maskDeviceId(id: string): string {
  return id.length > 9 ? id.slice(0, 9) + "****" : id;
}
