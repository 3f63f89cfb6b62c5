// The League match as the probe last saw it, for the screens that show its live figures.
import type { LeagueLiveGame, LeagueMatchPhase } from "./games";
import { emit } from "./events";

declare module "./events" {
  interface UiEvents {
    /** The running match's live figures changed (null: no match). */
    zephi_league_live: LeagueLiveFigures | null;
  }
}

/** The figures the screens show; null where the game did not say. */
export interface LeagueLiveFigures {
  gameTime: number;
  phase: LeagueMatchPhase;
  kills: number | null;
  deaths: number | null;
  assists: number | null;
  creepScore: number | null;
  currentGold: number | null;
  level: number | null;
  champion: string | null;
}

let latest: LeagueLiveFigures | null = null;

const count = (value: unknown): number | null =>
  typeof value === "number" && Number.isInteger(value) && value >= 0 ? value : null;

const PHASES: readonly LeagueMatchPhase[] = ["loading", "in_progress", "ended"];

/** The probe's record as figures, or null when no match is running. */
export function liveFigures(record: LeagueLiveGame | null | undefined): LeagueLiveFigures | null {
  if (!record || record.is_in_game !== true) return null;
  // kills, deaths and assists read 0 when unknown; the creep score comes from the same entry
  // of the player list, so it tells whether the three are real.
  const scored = count(record.creep_score) !== null;
  const gold = record.current_gold;
  return {
    gameTime: typeof record.game_time === "number" && Number.isFinite(record.game_time) ? Math.max(0, record.game_time) : 0,
    phase: PHASES.includes(record.match_phase as LeagueMatchPhase) ? (record.match_phase as LeagueMatchPhase) : "in_progress",
    kills: scored ? count(record.kills) : null,
    deaths: scored ? count(record.deaths) : null,
    assists: scored ? count(record.assists) : null,
    creepScore: count(record.creep_score),
    currentGold: typeof gold === "number" && Number.isFinite(gold) && gold >= 0 ? gold : null,
    level: count(record.level),
    champion: typeof record.champion === "string" && record.champion !== "" ? record.champion : null,
  };
}

/** Called with each probe answer (null when the probe failed). */
export function noteLeagueRecord(record: LeagueLiveGame | null | undefined): void {
  const next = liveFigures(record);
  if (JSON.stringify(next) === JSON.stringify(latest)) return;
  latest = next;
  emit("zephi_league_live", next);
}

/** A copy of the latest figures, or null when no match was seen running. */
export function currentLeagueLive(): LeagueLiveFigures | null {
  return latest ? { ...latest } : null;
}
