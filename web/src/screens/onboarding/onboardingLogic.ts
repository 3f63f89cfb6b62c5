// The onboarding's decisions as plain functions: the record it keeps, how a scan changes the
// selection, what finishing stores, and the numbers its animations run on.
import type { UserRecord } from "../../core/session";
import type { GameEntry } from "../../core/games";

export type OnboardingStep = 1 | 2 | 3;

/** Stored under zephi_desktop_preferences with exactly these members. */
export interface OnboardingRecord {
  games: string[];
  autoStartup: boolean;
  minimizeToTray: boolean;
}

export function initialRecord(
  user: Pick<UserRecord, "favoriteGames">,
  launchOnStartup: unknown,
  closeBehavior: unknown,
): OnboardingRecord {
  return {
    games: Array.isArray(user.favoriteGames) ? [...user.favoriteGames] : [],
    autoStartup: launchOnStartup !== false,
    minimizeToTray: (closeBehavior ?? "tray") === "tray",
  };
}

/** Detected games join the selection; a scan never removes one. */
export function mergeDetected(games: readonly string[], detected: readonly string[]): string[] {
  const next = [...games];
  for (const id of detected) if (!next.includes(id)) next.push(id);
  return next;
}

export function toggleGame(games: readonly string[], id: string): string[] {
  return games.includes(id) ? games.filter((g) => g !== id) : [...games, id];
}

/** Installed first, then the rest; both in catalogue order. */
export function groupGames(
  catalogue: readonly GameEntry[],
  detected: readonly string[],
): { installed: GameEntry[]; more: GameEntry[] } {
  return {
    installed: catalogue.filter((g) => detected.includes(g.id)),
    more: catalogue.filter((g) => !detected.includes(g.id)),
  };
}

/** The three settings the two device switches stand for. */
export function preferenceWrites(record: Pick<OnboardingRecord, "autoStartup" | "minimizeToTray">): {
  launch_on_startup: boolean;
  close_behavior: "tray" | "quit";
  start_minimized: boolean;
} {
  return {
    launch_on_startup: record.autoStartup,
    close_behavior: record.minimizeToTray ? "tray" : "quit",
    start_minimized: record.minimizeToTray,
  };
}

export function finalUserRecord(user: UserRecord, record: OnboardingRecord): UserRecord {
  return { ...user, favoriteGames: [...record.games], isDesktopRegistered: user.isPlatformAuth };
}

export function shortDeviceId(id: string): string {
  return id.length > 9 ? id.slice(0, 9) + "..." : id;
}

/** Height of the liquid, in per cent of the area below the title bar. */
export function liquidHeightPercent(step: number): number {
  if (step === 1) return 8;
  if (step === 2) return 46;
  if (step === 3) return 96;
  return Math.min(96, Math.max(8, (step / 3) * 96));
}

export function easeInOutCubic(t: number): number {
  return t < 0.5 ? 4 * t * t * t : 1 - (2 - 2 * t) ** 3 / 2;
}

export const REVEAL_START = -17;
export const REVEAL_END = 117;
export const REVEAL_RUN_MS = 1800;
export const REVEAL_PAUSE_MS = 1500;
const REVEAL_COLOURS = ["#c679c4", "#fa3d1d", "#ffb005", "#e1e1fe", "#0358f7"];

/** Position of the reveal `elapsed` ms into a run. */
export function revealPosition(elapsed: number): number {
  const t = Math.min(1, Math.max(0, elapsed / REVEAL_RUN_MS));
  return REVEAL_START + (REVEAL_END - REVEAL_START) * easeInOutCubic(t);
}

/** Text colour left of p - 17, the five colours across p +- 17, transparent to the right. */
export function revealGradient(p: number, textColour = "var(--text-primary)"): string {
  const from = p - 17;
  const step = 34 / (REVEAL_COLOURS.length - 1);
  const stops = REVEAL_COLOURS.map((c, i) => `${c} ${fmt(from + i * step)}%`);
  return (
    `linear-gradient(90deg, ${textColour} ${fmt(from)}%, ${stops.join(", ")}, ` +
    `transparent ${fmt(p + 17)}%)`
  );
}

function fmt(n: number): string {
  return String(Math.round(n * 100) / 100);
}
