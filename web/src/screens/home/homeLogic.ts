// The home dashboard's decisions as plain functions: level and experience, the daily cap
// meter, a favourite card's texts and the sponsor rotation.
import { SUPPORTED_GAMES, type GameEntry } from "../../core/games";
import { finiteOr0 } from "../../core/values";
import type { PlaySessionRecord } from "../../core/play";
import { formatZcAmount } from "../shared/money";
import { t } from "../../i18n/translate";


// Amounts carry two decimals; counting hundredths as integers keeps 2.37 from flooring to
// 236 hundredths through binary rounding (2.37 * 100 is 236.99... in some cases).
function hundredths(total: number): number {
  return Math.round(finiteOr0(total) * 100);
}

/** 0-0.99 ZC is level 1, 1.00-1.99 level 2, and so on. */
export function levelFor(total: number): number {
  return Math.max(1, Math.floor(hundredths(total) / 100) + 1);
}

/** The hundredths of the total: 37 for 2.37. */
export function experienceFor(total: number): number {
  const h = hundredths(total);
  return ((h % 100) + 100) % 100;
}

export function capPercentage(todayEarned: number, dailyCap: number): number {
  if (!(dailyCap > 0)) return 100;
  return Math.min(100, Math.round((finiteOr0(todayEarned) / dailyCap) * 100));
}

/** Favourites in catalogue order; ids outside the catalogue are left out. */
export function pinnedGames(favoriteIds: readonly string[] | undefined): GameEntry[] {
  const ids = new Set(Array.isArray(favoriteIds) ? favoriteIds : []);
  return SUPPORTED_GAMES.filter((game) => ids.has(game.id));
}

/** The games offered by the hint box when nothing is pinned. */
export const SUGGESTED_GAMES: readonly GameEntry[] = SUPPORTED_GAMES.slice(0, 3);

export function isSessionOf(session: PlaySessionRecord | null | undefined, gameId: string): boolean {
  return !!session && session.isActive === true && session.gameId === gameId;
}

export function favouriteStatusLine(
  session: PlaySessionRecord | null | undefined,
  gameId: string,
  totals: { hours: number; earnedZc: number },
): string {
  if (session && isSessionOf(session, gameId)) {
    return t("home.liveStatus", { minutes: String(session.minutesPlayed), amount: formatZcAmount(session.coinsEarned) });
  }
  if (totals.hours > 0) return t("home.playedStatus", { hours: String(totals.hours), amount: formatZcAmount(totals.earnedZc) });
  return t("home.readyStatus");
}

export function nextSponsorIndex(index: number, count: number): number {
  return count > 0 ? (index + 1) % count : 0;
}
