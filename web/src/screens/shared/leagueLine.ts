// The text of a running League match's live figures, as the HUD and the home strip show it.
import type { LeagueLiveFigures } from "../../core/leagueLive";
import type { PlaySessionRecord } from "../../core/play";
import { t } from "../../i18n/translate";

export const LEAGUE_GAME_ID = "lol";

export function matchClock(seconds: number): string {
  const whole = Math.max(0, Math.floor(Number.isFinite(seconds) ? seconds : 0));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}

/** "5 / 2 / 7 · 143 CS · 12:34"; parts the game did not give are left out. */
export function leagueLine(figures: LeagueLiveFigures): string {
  if (figures.phase === "loading") return t("league.loading");
  const parts: string[] = [];
  if (figures.kills !== null && figures.deaths !== null && figures.assists !== null) {
    parts.push(t("league.scores", { kills: figures.kills, deaths: figures.deaths, assists: figures.assists }));
  }
  if (figures.creepScore !== null) parts.push(t("league.creepScore", { count: figures.creepScore }));
  parts.push(matchClock(figures.gameTime));
  if (figures.phase === "ended") parts.push(t("league.ended"));
  return parts.join(" · ");
}

/** "Annie · Level 11 · 1,275 gold", or "" when none is known. */
export function leagueDetail(figures: LeagueLiveFigures): string {
  const parts: string[] = [];
  if (figures.champion !== null) parts.push(figures.champion);
  if (figures.level !== null) parts.push(t("league.level", { level: figures.level }));
  if (figures.currentGold !== null) parts.push(t("league.gold", { count: Math.floor(figures.currentGold) }));
  return parts.join(" · ");
}

/** The figures to show beside a session: only while a League session runs. */
export function leagueFiguresFor(
  session: PlaySessionRecord | null | undefined,
  figures: LeagueLiveFigures | null,
): LeagueLiveFigures | null {
  return session?.isActive === true && session.gameId === LEAGUE_GAME_ID ? figures : null;
}
