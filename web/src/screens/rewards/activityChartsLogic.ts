// The activity charts' series, rows and texts, from the core's day figures.
import { EARNING_KINDS, type ActivityCharts, type EarningKind } from "../../core/activityDays";
import { SUPPORTED_GAMES } from "../../core/games";
import { formatZcAmount } from "../shared/money";
import type { ChartRow } from "./StackedDayChart";

export interface ChartSeries {
  key: string;
  label: string;
  /** A theme colour (CSS variables of the rewards tab, set from the theme's own). */
  color: string;
}

const KIND_LABELS: Record<EarningKind, string> = {
  gameplay: "Gameplay",
  quests: "Quests",
  sponsor: "Sponsor clips",
  streak: "Streak",
};

const PALETTE_SIZE = 8;
const chartColor = (index: number) => `var(--zr-chart-${(index % PALETTE_SIZE) + 1})`;

export const EARNING_SERIES: readonly ChartSeries[] = EARNING_KINDS.map((kind, index) => ({
  key: kind,
  label: KIND_LABELS[kind],
  color: chartColor(index),
}));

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

const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

/** "Jan 14" for "2027-01-14" (a UTC day, so no time zone shifts it). */
export function dayLabel(day: string): string {
  const match = /^\d{4}-(\d{2})-(\d{2})$/.exec(day);
  if (!match) return day;
  return `${MONTHS[Number(match[1]) - 1] ?? match[1]} ${Number(match[2])}`;
}

export const zcText = (value: number): string => `${formatZcAmount(value)} ZC`;

/** "45 min", "2 h 5 min". */
export function minutesText(value: number): string {
  const minutes = Math.round(value);
  if (minutes < 60) return `${minutes} min`;
  const rest = minutes % 60;
  return rest === 0 ? `${Math.floor(minutes / 60)} h` : `${Math.floor(minutes / 60)} h ${rest} min`;
}

export const zcTick = (value: number): string => formatZcAmount(value);
export const minutesTick = (value: number): string => (value >= 60 && value % 60 === 0 ? `${value / 60}h` : `${value}m`);
