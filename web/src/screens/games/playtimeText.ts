// How the launchers' play time and our own tracked time read on a game's card.
import type { LauncherPlaytime } from "../../core/launcherPlaytime";

const SOURCE_NAMES = { steam: "Steam", lutris: "Lutris" } as const;
const DAY_MS = 86_400_000;

/** "45 min", "1.5 h", "412 h". */
export function hoursText(minutes: number): string {
  const m = Math.max(0, Math.round(Number.isFinite(minutes) ? minutes : 0));
  if (m < 60) return `${m} min`;
  const hours = m / 60;
  return hours < 10 ? `${Math.round(hours * 10) / 10} h` : `${Math.round(hours)} h`;
}

/** "today", "yesterday", "3 days ago", else the date. */
export function lastPlayedText(unixSeconds: number, now: Date): string {
  const then = new Date(unixSeconds * 1000);
  const startOf = (d: Date) => new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
  const days = Math.round((startOf(now) - startOf(then)) / DAY_MS);
  if (days <= 0) return "today";
  if (days === 1) return "yesterday";
  if (days < 60) return `${days} days ago`;
  return then.toLocaleDateString("en-US", { month: "short", day: "numeric", year: "numeric" });
}

/** "412 h on Steam · last played 3 days ago". */
export function launcherPlaytimeLine(entry: LauncherPlaytime, now = new Date()): string {
  const parts = [`${hoursText(entry.minutes)} on ${SOURCE_NAMES[entry.source]}`];
  if (entry.lastPlayed !== null) parts.push(`last played ${lastPlayedText(entry.lastPlayed, now)}`);
  return parts.join(" · ");
}

/** "2.5 h tracked here", or "" before the first tracked minute. */
export function trackedLine(minutes: number): string {
  return minutes > 0 ? `${hoursText(minutes)} tracked here` : "";
}
