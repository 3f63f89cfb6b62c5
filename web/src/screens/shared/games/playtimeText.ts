// How the launchers' play time and our own tracked time read on a game's card.
import type { LauncherPlaytime } from "../../../core/launcherPlaytime";
import { formatLocale, t } from "../../../i18n/translate";

const SOURCE_NAMES = { steam: "Steam", lutris: "Lutris" } as const;
const DAY_MS = 86_400_000;

/** "45 min", "1.5 h", "412 h". */
export function hoursText(minutes: number): string {
  const m = Math.max(0, Math.round(Number.isFinite(minutes) ? minutes : 0));
  if (m < 60) return t("duration.minutes", { count: m });
  const hours = m / 60;
  return t("duration.hours", { count: hours < 10 ? Math.round(hours * 10) / 10 : Math.round(hours) });
}

/** "today", "yesterday", "3 days ago", else the date. */
export function lastPlayedText(unixSeconds: number, now: Date): string {
  const then = new Date(unixSeconds * 1000);
  const startOf = (d: Date) => new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
  const days = Math.round((startOf(now) - startOf(then)) / DAY_MS);
  if (days <= 0) return t("playtime.today");
  if (days === 1) return t("playtime.yesterday");
  if (days < 60) return t("playtime.daysAgo", { count: days });
  return then.toLocaleDateString(formatLocale(), { month: "short", day: "numeric", year: "numeric" });
}

/** "412 h on Steam · last played 3 days ago". */
export function launcherPlaytimeLine(entry: LauncherPlaytime, now = new Date()): string {
  const parts = [t("playtime.onLauncher", { time: hoursText(entry.minutes), launcher: SOURCE_NAMES[entry.source] })];
  if (entry.lastPlayed !== null) parts.push(t("playtime.lastPlayed", { when: lastPlayedText(entry.lastPlayed, now) }));
  return parts.join(" · ");
}

/** "2.5 h tracked here", or "" before the first tracked minute. */
export function trackedLine(minutes: number): string {
  return minutes > 0 ? t("playtime.trackedHere", { time: hoursText(minutes) }) : "";
}
