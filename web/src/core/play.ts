// Play sessions: the session timer, the daily gameplay cap, the session history and the
// watchers that start and stop sessions from what the native host reports.
import { checkLeagueLiveGame, detectRunningGames, isNativeHost, SUPPORTED_GAMES } from "./games";
import { grantReward, roundTo } from "./ledger";
import { completeQuest, markWinReady, todayUtc } from "./quests";
import { getCurrentUser } from "./session";
import { takeDueCredit } from "./gameplayCarry";
import { emit } from "./events";
import { recordPlayMinute } from "./activityDays";
import { noteLeagueRecord } from "./leagueLive";
import { STORAGE_KEYS } from "./storageKeys";

export interface PlaySessionRecord {
  gameId: string;
  gameName: string;
  minutesPlayed: number;
  coinsEarned: number;
  isActive: boolean;
}

export interface SessionHistoryEntry {
  id: string;
  gameId: string;
  gameName: string;
  minutes: number;
  zcEarned: number;
  timestamp: string;
  mode: string;
}

export type PlaySession = PlaySessionRecord;

export const SESSION_TICK_MS = 3000;
export const GAMEPLAY_REWARD_PER_TICK = 0.003;
export const DAILY_GAMEPLAY_CAP = 0.6;
export const GAME_WATCHER_MS = 5000;
export const LEAGUE_WATCHER_MS = 4000;

export const SESSIONS_KEY = STORAGE_KEYS.gameplaySessions;
export const CAP_DATE_KEY = STORAGE_KEYS.gameplayCapDate;
export const TODAY_EARNED_KEY = STORAGE_KEYS.todayGameplayEarned;
const HISTORY_LIMIT = 30;

export type NewSessionEntry = Omit<SessionHistoryEntry, "id">;

export interface DashboardStats {
  todayEarned: number;
  dailyCap: number;
  resetsIn: string;
  matchesTrackedWeek: number;
  hoursPlayedWeek: number;
  totalEarned: number;
  capReached: boolean;
  activeSession: PlaySession | null;
  lastScannedText: string;
}

interface LiveSession {
  record: PlaySession;
  userId: string;
  timer: ReturnType<typeof setInterval>;
}

let live: LiveSession | null = null;

export function todayGameplayEarned(): number {
  const today = todayUtc();
  if (localStorage.getItem(CAP_DATE_KEY) === today) {
    const total = Number(localStorage.getItem(TODAY_EARNED_KEY) ?? "0");
    return Number.isFinite(total) ? total : 0;
  }
  localStorage.setItem(CAP_DATE_KEY, today);
  localStorage.setItem(TODAY_EARNED_KEY, "0");
  return 0;
}

/** A copy: only the session timer changes the live record. */
export function getActiveSession(): PlaySession | null {
  return live ? { ...live.record } : null;
}

async function tick(session: LiveSession): Promise<void> {
  if (live !== session) return;
  const record = session.record;
  record.minutesPlayed += 1;
  recordPlayMinute(session.userId, record.gameId);

  // The cap total and the carry are read and written before any wait, so overlapping
  // ticks can never together pass the cap.
  const earned = todayGameplayEarned();
  if (earned < DAILY_GAMEPLAY_CAP) {
    const reward = roundTo(Math.min(GAMEPLAY_REWARD_PER_TICK, DAILY_GAMEPLAY_CAP - earned), 4);
    record.coinsEarned = roundTo(record.coinsEarned + reward, 4);
    localStorage.setItem(TODAY_EARNED_KEY, String(roundTo(earned + reward, 4)));
    const due = takeDueCredit(session.userId, reward);
    if (due > 0) {
      await grantReward(session.userId, "gameplay", due, `${record.gameName} Active Playtime`);
      if (live !== session) return;
    }
  }

  if (record.minutesPlayed >= 15) {
    await completeQuest("play15", session.userId);
    if (live !== session) return;
  }
  if (record.minutesPlayed >= 45) {
    await completeQuest("play45", session.userId);
    if (live !== session) return;
  }
  emit("zephi_session_tick", { ...record });
}

export function startSession(gameId: string, gameName: string, userId: string): void {
  if (live) stopSession();
  const record: PlaySession = { gameId, gameName, minutesPlayed: 0, coinsEarned: 0, isActive: true };
  const session: LiveSession = {
    record,
    userId,
    timer: setInterval(() => {
      void tick(session);
    }, SESSION_TICK_MS),
  };
  live = session;
  emit("zephi_session_started", { ...record });
}

export function stopSession(): void {
  const session = live;
  if (!session) return;
  clearInterval(session.timer);
  const record = session.record;
  if (record.minutesPlayed >= 1) {
    recordSession({
      gameId: record.gameId,
      gameName: record.gameName,
      minutes: record.minutesPlayed,
      zcEarned: roundTo(record.coinsEarned, 2),
      timestamp: "Just now",
      mode: "Live Session Verified",
    });
  }
  live = null;
  emit("zephi_session_stopped", { ...record, isActive: false });
}

// A stored entry as the screens may draw it: entries that are not objects are left out, and
// fields of the wrong type read as empty text or 0.
function toHistoryEntry(value: unknown, index: number): SessionHistoryEntry | null {
  if (!value || typeof value !== "object" || Array.isArray(value)) return null;
  const v = value as Record<string, unknown>;
  const text = (x: unknown) => (typeof x === "string" ? x : "");
  return {
    id: text(v.id) || `sess_${index}`,
    gameId: text(v.gameId),
    gameName: text(v.gameName),
    minutes: numberOr0(v.minutes),
    zcEarned: numberOr0(v.zcEarned),
    timestamp: text(v.timestamp),
    mode: text(v.mode),
  };
}

export function loadSessionHistory(): SessionHistoryEntry[] {
  try {
    const parsed: unknown = JSON.parse(localStorage.getItem(SESSIONS_KEY) ?? "[]");
    if (!Array.isArray(parsed)) return [];
    return parsed.map(toHistoryEntry).filter((e): e is SessionHistoryEntry => e !== null);
  } catch {
    return [];
  }
}

export function recordSession(entry: NewSessionEntry): void {
  const list = [{ ...entry, id: `sess_${Date.now()}` }, ...loadSessionHistory()].slice(0, HISTORY_LIMIT);
  localStorage.setItem(SESSIONS_KEY, JSON.stringify(list));
  emit("zephi_sessions_history_updated", list);
}

function numberOr0(value: unknown): number {
  const n = Number(value);
  return Number.isFinite(n) ? n : 0;
}

export function gameTotals(gameId: string): { hours: number; earnedZc: number } {
  const entries = loadSessionHistory().filter((entry) => entry.gameId === gameId);
  const minutes = entries.reduce((sum, entry) => sum + numberOr0(entry.minutes), 0);
  const earned = entries.reduce((sum, entry) => sum + numberOr0(entry.zcEarned), 0);
  return { hours: roundTo(minutes / 60, 1), earnedZc: roundTo(earned, 2) };
}

export function timeUntilMidnight(): string {
  const now = new Date();
  const midnight = new Date(now);
  midnight.setHours(24, 0, 0, 0);
  const minutesLeft = Math.floor((midnight.getTime() - now.getTime()) / 60_000);
  return `${Math.floor(minutesLeft / 60)}h ${minutesLeft % 60}m`;
}

export function dashboardStats(): DashboardStats {
  const todayEarned = todayGameplayEarned();
  const history = loadSessionHistory();
  const minutes = history.reduce((sum, entry) => sum + numberOr0(entry.minutes), 0);
  const user = getCurrentUser();
  const lifetime = numberOr0(user.lifetimeEarned);
  return {
    todayEarned,
    dailyCap: DAILY_GAMEPLAY_CAP,
    resetsIn: timeUntilMidnight(),
    matchesTrackedWeek: history.length,
    hoursPlayedWeek: roundTo(minutes / 60, 1),
    totalEarned: roundTo(lifetime !== 0 ? lifetime : numberOr0(user.zephiCoins), 2),
    capReached: todayEarned >= DAILY_GAMEPLAY_CAP,
    activeSession: null,
    lastScannedText: "Just now",
  };
}

/** One loop per watcher; a poll still waiting for its answer makes the next one skip. */
interface PollLoop {
  timer: ReturnType<typeof setInterval>;
  busy: boolean;
  stopped: boolean;
}

function startLoop(periodMs: number, poll: (loop: PollLoop) => Promise<void>): PollLoop {
  const loop: PollLoop = { timer: setInterval(run, periodMs), busy: false, stopped: false };
  function run(): void {
    if (loop.busy || loop.stopped) return;
    loop.busy = true;
    poll(loop)
      .catch(() => undefined)
      .finally(() => {
        loop.busy = false;
      });
  }
  return loop;
}

function endLoop(loop: PollLoop): void {
  loop.stopped = true;
  clearInterval(loop.timer);
}

let gameLoop: PollLoop | null = null;
let leagueLoop: PollLoop | null = null;
let victorySeen = false;

function stopLeagueLoop(loop: PollLoop): void {
  endLoop(loop);
  if (leagueLoop === loop) leagueLoop = null;
}

export function startLeagueWatcher(_userId?: string): () => void {
  if (!isNativeHost()) return () => undefined;
  if (leagueLoop) stopLeagueLoop(leagueLoop);
  const loop = startLoop(LEAGUE_WATCHER_MS, async (self) => {
    const result = await checkLeagueLiveGame();
    if (self.stopped) return;
    noteLeagueRecord(result);
    if (!result || result.is_in_game !== true) {
      victorySeen = false;
      return;
    }
    if (result.is_victory === true && !victorySeen) {
      victorySeen = true;
      markWinReady("winMatch");
      emit("zephi_league_victory", result);
    }
  });
  leagueLoop = loop;
  return () => stopLeagueLoop(loop);
}

export function startGameWatcher(userId: string): () => void {
  if (!isNativeHost()) return () => undefined;
  if (gameLoop) endLoop(gameLoop);
  // A restart follows a sign-in or sign-out: a session still running credits the new user
  // from here on, or its play after the change would reach the wrong account or none.
  if (live) live.userId = userId;
  const stopLeague = startLeagueWatcher(userId);
  const loop = startLoop(GAME_WATCHER_MS, async (self) => {
    const running = await detectRunningGames(SUPPORTED_GAMES);
    if (self.stopped) return;
    const ids = Array.isArray(running) ? running : [];
    if (ids.length > 0) {
      const game = SUPPORTED_GAMES.find((entry) => entry.id === ids[0]);
      const current = getActiveSession();
      if (game && (!current || current.gameId !== game.id)) startSession(game.id, game.name, userId);
    } else if (getActiveSession()) {
      stopSession();
    }
  });
  gameLoop = loop;
  return () => {
    endLoop(loop);
    if (gameLoop === loop) gameLoop = null;
    stopLeague();
  };
}
