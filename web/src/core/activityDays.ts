// Earnings and play per UTC day, for the rewards screen's charts, and each game's tracked
// minutes over every day. The day tally lives apart from the recent-activity lists, which
// keep only their 30 newest entries (a day of play alone credits about 60 times).
import { listDesktopRewardsSince, type DesktopRewardRecord } from "./backend";
import { utcDateOf } from "./days";
import { isServerUser } from "./session";
import { keyOwner, STORAGE_KEYS, storage } from "./storageKeys";

export const CHART_DAYS = 14;
/** Days older than this fall out of the tally. */
const KEPT_DAYS = 60;
const DAY_MS = 24 * 60 * 60 * 1000;

export type EarningKind = "gameplay" | "quests" | "sponsor" | "streak";
export const EARNING_KINDS: readonly EarningKind[] = ["gameplay", "quests", "sponsor", "streak"];

/** One day's figures; ZC in thousandths so that sums stay exact. */
interface DayTally {
  zcMilli: Partial<Record<EarningKind, number>>;
  minutes: Record<string, number>;
}

type ActivityTally = Record<string, DayTally>;

export interface EarningsDay {
  day: string;
  gameplay: number;
  quests: number;
  sponsor: number;
  streak: number;
  total: number;
}

export interface MinutesDay {
  day: string;
  /** Minutes per game id; games without play that day are absent. */
  games: Record<string, number>;
  total: number;
}

export interface ActivityCharts {
  earnings: EarningsDay[];
  minutes: MinutesDay[];
  /** Every game id with minutes in the range, most played first. */
  games: string[];
  /** Nothing earned and nothing played in the whole range. */
  empty: boolean;
}

/** The ledger's grant types by the kind the charts stack them as; others are not charted. */
export function earningKind(grantType: string): EarningKind | null {
  switch (grantType) {
    case "gameplay":
      return "gameplay";
    case "quest":
      return "quests";
    case "ad":
      return "sponsor";
    case "starter":
      return "streak";
    default:
      return null;
  }
}

/** The last `count` UTC days up to and including today's, oldest first. */
export function lastUtcDays(now: Date, count = CHART_DAYS): string[] {
  const today = Date.UTC(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate());
  return Array.from({ length: count }, (_, i) => utcDateOf(new Date(today - (count - 1 - i) * DAY_MS)));
}

const toMilli = (amount: number): number => (Number.isFinite(amount) ? Math.round(amount * 1000) : 0);
const fromMilli = (milli: number): number => milli / 1000;
const positive = (value: unknown): number => (typeof value === "number" && Number.isFinite(value) && value > 0 ? value : 0);

function toDayTally(value: unknown): DayTally | null {
  if (!value || typeof value !== "object" || Array.isArray(value)) return null;
  const v = value as { zcMilli?: unknown; minutes?: unknown };
  const zcMilli: DayTally["zcMilli"] = {};
  if (v.zcMilli && typeof v.zcMilli === "object") {
    for (const kind of EARNING_KINDS) {
      const milli = positive((v.zcMilli as Record<string, unknown>)[kind]);
      if (milli > 0) zcMilli[kind] = Math.round(milli);
    }
  }
  const minutes: Record<string, number> = {};
  if (v.minutes && typeof v.minutes === "object" && !Array.isArray(v.minutes)) {
    for (const [game, count] of Object.entries(v.minutes as Record<string, unknown>)) {
      if (positive(count) > 0) minutes[game] = Math.round(positive(count));
    }
  }
  return { zcMilli, minutes };
}

// Stored values of the wrong shape read as nothing recorded.
function parseTally(text: string | null | undefined): ActivityTally {
  if (!text) return {};
  try {
    const parsed: unknown = JSON.parse(text);
    if (!parsed || typeof parsed !== "object" || Array.isArray(parsed)) return {};
    const out: ActivityTally = {};
    for (const [day, value] of Object.entries(parsed as Record<string, unknown>)) {
      const tally = /^\d{4}-\d{2}-\d{2}$/.test(day) ? toDayTally(value) : null;
      if (tally) out[day] = tally;
    }
    return out;
  } catch {
    return {};
  }
}

function tallyKey(userId: string): string {
  return STORAGE_KEYS.dailyActivityPrefix + keyOwner(userId);
}

export function readTally(userId: string): ActivityTally {
  return parseTally(storage()?.getItem(tallyKey(userId)));
}

function updateTally(userId: string, now: Date, change: (day: DayTally) => void): void {
  const store = storage();
  if (!store) return;
  const tally = readTally(userId);
  const today = utcDateOf(now);
  const day = tally[today] ?? { zcMilli: {}, minutes: {} };
  change(day);
  tally[today] = day;
  const oldest = lastUtcDays(now, KEPT_DAYS)[0];
  for (const key of Object.keys(tally)) if (key < oldest) delete tally[key];
  try {
    store.setItem(tallyKey(userId), JSON.stringify(tally));
  } catch {
    // A full store loses the chart's figure, never the credit.
  }
}

/** Counts a credit toward its UTC day (called by the ledger for every grant). */
export function recordDailyEarning(userId: string, grantType: string, amount: number, now = new Date()): void {
  const kind = earningKind(grantType);
  const milli = toMilli(amount);
  if (kind === null || milli <= 0) return;
  updateTally(userId, now, (day) => {
    day.zcMilli[kind] = (day.zcMilli[kind] ?? 0) + milli;
  });
}

/** Counts one tracked minute of a game toward its UTC day and toward the game's total. */
export function recordPlayMinute(userId: string, gameId: string, now = new Date()): void {
  if (gameId === "") return;
  updateTally(userId, now, (day) => {
    day.minutes[gameId] = (day.minutes[gameId] ?? 0) + 1;
  });
  const totals = readTrackedMinutes();
  totals[gameId] = (totals[gameId] ?? 0) + 1;
  writeTrackedMinutes(totals);
}

// ---- each game's tracked minutes over all days ----

function readTrackedMinutes(): Record<string, number> {
  try {
    const parsed: unknown = JSON.parse(storage()?.getItem(STORAGE_KEYS.gameTrackedMinutes) ?? "null");
    if (!parsed || typeof parsed !== "object" || Array.isArray(parsed)) return {};
    const out: Record<string, number> = {};
    for (const [game, minutes] of Object.entries(parsed as Record<string, unknown>)) {
      if (positive(minutes) > 0) out[game] = Math.round(positive(minutes));
    }
    return out;
  } catch {
    return {};
  }
}

function writeTrackedMinutes(totals: Record<string, number>): void {
  try {
    storage()?.setItem(STORAGE_KEYS.gameTrackedMinutes, JSON.stringify(totals));
  } catch {
    return;
  }
}

/**
 * A game's minutes from our own sessions, summed over every day. Where the sum is not kept yet
 * (play from before it was), the recorded sessions' minutes stand in when they are more.
 */
export function trackedMinutes(gameId: string, recordedSessionMinutes = 0): number {
  return Math.max(readTrackedMinutes()[gameId] ?? 0, positive(recordedSessionMinutes));
}

// ---- chart data ----

/** Server credits (accepted desktop rewards) as a tally of ZC per day and kind. */
export function tallyFromServer(records: readonly DesktopRewardRecord[]): ActivityTally {
  const out: ActivityTally = {};
  for (const record of records) {
    const kind = earningKind(typeof record.details?.grantType === "string" ? record.details.grantType : "");
    const milli = toMilli(positive(record.amount));
    const created = new Date(String(record.created ?? "").trim().replace(/^(\d{4}-\d{2}-\d{2}) /, "$1T"));
    if (kind === null || milli <= 0 || Number.isNaN(created.getTime())) continue;
    const day = (out[utcDateOf(created)] ??= { zcMilli: {}, minutes: {} });
    day.zcMilli[kind] = (day.zcMilli[kind] ?? 0) + milli;
  }
  return out;
}

/**
 * The charts' figures for `days` (oldest first): ZC from `earnings` and minutes from `play`
 * (for a guest both are the local tally).
 */
export function buildActivityCharts(days: readonly string[], earnings: ActivityTally, play: ActivityTally): ActivityCharts {
  const gameTotals = new Map<string, number>();
  const earningDays = days.map((day): EarningsDay => {
    const milli = earnings[day]?.zcMilli ?? {};
    const figures = Object.fromEntries(EARNING_KINDS.map((kind) => [kind, fromMilli(milli[kind] ?? 0)])) as Record<
      EarningKind,
      number
    >;
    const total = fromMilli(EARNING_KINDS.reduce((sum, kind) => sum + (milli[kind] ?? 0), 0));
    return { day, ...figures, total };
  });
  const minuteDays = days.map((day): MinutesDay => {
    const games = { ...(play[day]?.minutes ?? {}) };
    let total = 0;
    for (const [game, minutes] of Object.entries(games)) {
      total += minutes;
      gameTotals.set(game, (gameTotals.get(game) ?? 0) + minutes);
    }
    return { day, games, total };
  });
  const games = [...gameTotals.entries()].sort((a, b) => b[1] - a[1] || a[0].localeCompare(b[0])).map(([game]) => game);
  const empty = earningDays.every((d) => d.total === 0) && minuteDays.every((d) => d.total === 0);
  return { earnings: earningDays, minutes: minuteDays, games, empty };
}

/**
 * The last 14 days for a user: a signed-in user's ZC from the server's accepted credits (the
 * local tally when the server cannot be read), a guest's from the local tally; minutes from
 * this PC's tracked sessions.
 */
export async function loadActivityCharts(userId: string, now = new Date()): Promise<ActivityCharts> {
  const days = lastUtcDays(now);
  const local = readTally(userId);
  let earnings = local;
  if (isServerUser(userId)) {
    try {
      earnings = tallyFromServer(await listDesktopRewardsSince(userId, `${days[0]} 00:00:00.000Z`));
    } catch {
      earnings = local;
    }
  }
  return buildActivityCharts(days, earnings, local);
}
