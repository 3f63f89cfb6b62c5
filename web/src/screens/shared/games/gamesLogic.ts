// The games views' decisions as plain functions: the onboarding's stored selection, the
// installed entries in catalogue order, and the text of a Verified Sessions row.
import { SUPPORTED_GAMES, type GameEntry } from "../../../core/games";
import type { SessionHistoryEntry } from "../../../core/play";
import { STORAGE_KEYS } from "../../../core/storageKeys";
import { formatZcAmount } from "../money";
import { t } from "../../../i18n/translate";
import type { MessageKey } from "../../../i18n/en";

/** The `games` list the onboarding stored, when the stored value holds one; else none. */
export function storedOnboardingGames(raw: string | null): string[] {
  if (raw === null) return [];
  try {
    const parsed: unknown = JSON.parse(raw);
    if (!parsed || typeof parsed !== "object") return [];
    const games = (parsed as { games?: unknown }).games;
    return Array.isArray(games) ? games.filter((id): id is string => typeof id === "string") : [];
  } catch {
    return [];
  }
}

export function readOnboardingGames(): string[] {
  try {
    return storedOnboardingGames(localStorage.getItem(STORAGE_KEYS.preferences));
  } catch {
    return [];
  }
}

/** Catalogue entries whose id is installed, in catalogue order (not the scan's order). */
export function installedEntries(installedIds: readonly string[]): GameEntry[] {
  const ids = new Set(installedIds);
  return SUPPORTED_GAMES.filter((game) => ids.has(game.id));
}

/** The number the My Games pill shows: distinct ids the scan reported. */
export function readyCount(installedIds: readonly string[]): number {
  return new Set(installedIds).size;
}

export function sessionRowDetail(entry: Pick<SessionHistoryEntry, "timestamp" | "minutes" | "mode">): string {
  return t("games.sessionDetail", { when: shownTime(entry.timestamp), minutes: String(entry.minutes), mode: entry.mode });
}

export function sessionRowEarned(entry: Pick<SessionHistoryEntry, "zcEarned">): string {
  return t("games.earned", { amount: formatZcAmount(entry.zcEarned) });
}

const TIER_KEYS: Record<string, MessageKey> = {
  "Tier A: Live Client Data": "games.tier.liveClient",
  "Tier A: Game State Integration": "games.tier.gsi",
  "Tier A: Process Verification": "games.tier.process",
  "Tier B: Activity Evidence": "games.tier.activity",
  "Tier B: Process & Window State": "games.tier.window",
};

/** A game's verification tier in the interface language (the catalogue of games holds English). */
export function shownTier(tier: string): string {
  const key = TIER_KEYS[tier];
  return key ? t(key) : tier;
}

/** Times are stored as shown; "Just now" is the one stored in words. */
export function shownTime(stored: string): string {
  return stored === "Just now" ? t("games.justNow") : stored;
}
