// The activity charts' series, rows and texts, from the core's day figures.
import { EARNING_KINDS, type ActivityCharts, type EarningKind } from "../../core/activityDays";
import { SUPPORTED_GAMES } from "../../core/games";
import type { MessageKey } from "../../i18n/en";
import { formatLocale, t } from "../../i18n/translate";
import { formatZcAmount } from "../shared/money";

/** One day of a stacked chart: one value per series key and their sum. */
export interface ChartRow {
  day: string;
  values: Record<string, number>;
  total: number;
}

export interface ChartSeries {
  key: string;
  label: string;
  /** A theme colour (CSS variables of the rewards tab, set from the theme's own). */
  color: string;
}

const KIND_LABELS: Record<EarningKind, MessageKey> = {
  gameplay: "charts.kind.gameplay",
  quests: "charts.kind.quests",
  sponsor: "charts.kind.sponsor",
  streak: "charts.kind.streak",
};

const PALETTE_SIZE = 8;
const chartColor = (index: number) => `var(--zc-chart-${(index % PALETTE_SIZE) + 1})`;

/** Built at each call: the labels follow the chosen language. */
export function earningSeries(): ChartSeries[] {
  return EARNING_KINDS.map((kind, index) => ({ key: kind, label: t(KIND_LABELS[kind]), color: chartColor(index) }));
}

export function gameSeries(gameIds: readonly string[]): ChartSeries[] {
  return gameIds.map((id, index) => ({
    key: id,
    label: SUPPORTED_GAMES.find((game) => game.id === id)?.name ?? id,
    color: chartColor(index),
  }));
}

export function earningRows(charts: ActivityCharts): ChartRow[] {
  return charts.earnings.map((day) => ({
    day: day.day,
    values: Object.fromEntries(EARNING_KINDS.map((kind) => [kind, day[kind]])),
    total: day.total,
  }));
}

export function minuteRows(charts: ActivityCharts): ChartRow[] {
  return charts.minutes.map((day) => ({ day: day.day, values: { ...day.games }, total: day.total }));
}

/** "Jan 14" for "2027-01-14" (a UTC day, so no time zone shifts it). */
export function dayLabel(day: string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(day);
  if (!match) return day;
  const month = Number(match[2]);
  if (month < 1 || month > 12) return day;
  const moment = new Date(Date.UTC(Number(match[1]), month - 1, Number(match[3])));
  return moment.toLocaleDateString(formatLocale(), { month: "short", day: "numeric", timeZone: "UTC" });
}

export const zcText = (value: number): string => t("charts.zc", { amount: formatZcAmount(value) });

/** "45 min", "2 h 5 min". */
export function minutesText(value: number): string {
  const minutes = Math.round(value);
  if (minutes < 60) return t("duration.minutes", { count: minutes });
  const hours = t("duration.hours", { count: Math.floor(minutes / 60) });
  const rest = minutes % 60;
  return rest === 0 ? hours : t("duration.hoursMinutes", { hours, minutes: t("duration.minutes", { count: rest }) });
}

export const zcTick = (value: number): string => formatZcAmount(value);
// Axis figures stay ungrouped ("1000m"): the axis is narrow.
export const minutesTick = (value: number): string =>
  value >= 60 && value % 60 === 0
    ? t("charts.tickHours", { value: String(value / 60) })
    : t("charts.tickMinutes", { value: String(value) });
