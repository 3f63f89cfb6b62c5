// The settings dialog's pages and preference rows, in navigation order.
import type { ThemePreference } from "../../core/theme";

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

export const SETTINGS_PAGES: readonly SettingsPageEntry[] = [
  { id: "appearance", group: "Display", label: "Appearance" },
  { id: "language", group: "Display", label: "Language", badge: "Beta" },
  { id: "general", group: "App", label: "General" },
  { id: "notifications", group: "App", label: "Notifications" },
  { id: "overlay", group: "App", label: "Overlay & Performance" },
  { id: "games", group: "Games", label: "Game Detection" },
  { id: "profile", group: "Account", label: "Profile & Accounts" },
  { id: "privacy", group: "Account", label: "Privacy & Devices" },
];

export function isSettingsPage(id: unknown): id is SettingsPageId {
  return SETTINGS_PAGES.some((page) => page.id === id);
}

/** An unknown page id opens the first page. */
export function settingsPageOrDefault(id: unknown): SettingsPageId {
  return isSettingsPage(id) ? id : "appearance";
}

export interface PreferenceRow {
  key: string;
  fallback: boolean;
  title: string;
  description: string;
}

const row = (key: string, fallback: boolean, title: string, description: string): PreferenceRow => ({
  key,
  fallback,
  title,
  description,
});

/** The system's own name for "sign-in start" only where the system is Windows. */
export function startupTitle(userAgent: string = typeof navigator === "undefined" ? "" : navigator.userAgent): string {
  return /\bWindows\b/.test(userAgent) ? "Open on Windows startup" : "Open on startup";
}

export const PREFERENCE_ROWS = {
  reduce_motion: row("reduce_motion", false, "Reduce motion", "Turns off animations and transitions across the app."),
  titlebar_balance: row(
    "titlebar_balance",
    true,
    "Show ZC balance in the title bar",
    "Keep your ZephiCoins balance visible at the top of the window at all times.",
  ),
  launch_on_startup: row(
    "launch_on_startup",
    true,
    startupTitle(),
    "Start Zephion automatically so you never miss ZephiCoins from your play sessions.",
  ),
  start_minimized: row(
    "start_minimized",
    false,
    "Start minimized",
    "Launch quietly in the system tray instead of opening the main window.",
  ),
  notify_quest_complete: row(
    "notify_quest_complete",
    true,
    "Quest completed",
    "When you finish a daily or weekly quest and your reward is ready to claim.",
  ),
  notify_zc_earned: row(
    "notify_zc_earned",
    true,
    "ZephiCoins earned",
    "A summary of the ZC you earned at the end of every play session.",
  ),
  notify_streak: row("notify_streak", true, "Streak reminder", "A reminder before your daily login streak resets."),
  notify_friend_request: row(
    "notify_friend_request",
    true,
    "Friend requests",
    "When another player asks to add you as a friend.",
  ),
  notify_marketplace: row(
    "notify_marketplace",
    false,
    "New rewards in the marketplace",
    "When new gift cards, game currency, or skins become available to redeem. Coming soon: the marketplace does not announce them yet.",
  ),
  notify_sound: row("notify_sound", true, "Notification sound", "Play a short sound with each notification."),
  overlay_enabled: row(
    "overlay_enabled",
    true,
    "In-game overlay",
    "Show quest progress and ZC earned on top of your game without alt-tabbing.",
  ),
  performance_mode: row(
    "performance_mode",
    true,
    "Reduce resource use while playing",
    "Pause animations and background refreshes while a game is running to keep your FPS high.",
  ),
  hardware_acceleration: row(
    "hardware_acceleration",
    true,
    "Hardware acceleration",
    "Use your GPU to render the app. Turn this off if you notice stutters in-game.",
  ),
  auto_detect_games: row(
    "auto_detect_games",
    true,
    "Auto-detect games",
    "Start tracking automatically as soon as a supported game launches.",
  ),
  share_analytics: row(
    "share_analytics",
    true,
    "Share anonymous usage data",
    "Helps us improve Zephion. No personal data or game content is collected.",
  ),
  public_stats: row(
    "public_stats",
    false,
    "Show my stats on my public profile",
    "Let other players see your play time, quests completed, and ZC earned.",
  ),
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
  { key: "dark", title: "Dark", icon: "moon", preview: DARK_PREVIEW },
  { key: "light", title: "Light", icon: "sun", preview: ["#eceef0", "#ffffff", "#e5e7eb", "#111827", "#6b7280"] },
  { key: "oled", title: "OLED", icon: null, preview: ["#000000", "#121214", "#1d1d20", "#a1a7b3", "#6b7180"] },
  { key: "system", title: "Sync with system", icon: null, preview: DARK_PREVIEW },
];

export const LANGUAGES = [
  { code: "en", label: "English", native: "English" },
  { code: "ar", label: "Arabic", native: "العربية" },
] as const;

export const CLOSE_BEHAVIORS = [
  { value: "tray", label: "Minimize to tray" },
  { value: "quit", label: "Quit Zephion" },
] as const;

/** The first 9 characters and "****" for a longer id; a short id as it is. */
export function maskDeviceId(id: string): string {
  return id.length > 9 ? id.slice(0, 9) + "****" : id;
}
