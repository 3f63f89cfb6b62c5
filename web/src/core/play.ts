// Play sessions: the session timer, the daily gameplay cap, the session history and the
// watchers that start and stop sessions from what the native host reports.
import {
  isNativeHost,
  SUPPORTED_GAMES,
  watchLeagueLiveGame,
  watchRunningGames,
  type HostWatch,
  type LeagueLiveGame,
} from "./games";
import { creditedToday, grantReward, roundTo } from "./ledger";
import { finiteOr0, textOf } from "./values";
import { completeQuest, isQuestKey, markWinReady, todayUtc } from "./quests";
import { getCurrentUser } from "./session";
import { takeDueCredit } from "./gameplayCarry";
import { emit, listen } from "./events";
import { readSetting, trackSettingKey } from "./settings";
import { adoptLegacy, keyOwner, STORAGE_KEYS } from "./storageKeys";
import { recordPlayMinute } from "./activityDays";
import { noteLeagueRecord } from "./leagueLive";
import { t } from "../i18n/translate";
import { QUEST_TABLE, REWARD_TYPES, zcOf, type TableQuestKey } from "./rewardTable";

declare module "./events" {
  interface UiEvents {
    zephi_session_started: PlaySessionRecord;
    zephi_session_tick: PlaySessionRecord;
    zephi_session_stopped: PlaySessionRecord;
    zephi_sessions_history_updated: SessionHistoryEntry[];
    zephi_league_victory: LeagueLiveGame;
  }
}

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

const GAMEPLAY = REWARD_TYPES.gameplay;
export const SESSION_TICK_MS = GAMEPLAY.tick.ms;
export const GAMEPLAY_REWARD_PER_TICK = zcOf(GAMEPLAY.tick.milli);
export const DAILY_GAMEPLAY_CAP = zcOf(GAMEPLAY.dayMilli);

// The quests a session completes by its ticks, fewest first.
const PLAY_QUESTS = (Object.entries(QUEST_TABLE) as [TableQuestKey, (typeof QUEST_TABLE)[TableQuestKey]][])
  .flatMap(([key, quest]) => (quest.playTicks && isQuestKey(key) ? [{ key, ticks: quest.playTicks }] : []))
  .sort((a, b) => a.ticks - b.ticks);

export const SESSIONS_KEY = STORAGE_KEYS.gameplaySessions;
/** The installation-wide keys the cap was kept under before each user had their own. */
export const CAP_DATE_KEY = STORAGE_KEYS.gameplayCapDate;
export const TODAY_EARNED_KEY = STORAGE_KEYS.todayGameplayEarned;

export function capDateKey(userId: string): string {
  return STORAGE_KEYS.gameplayCapDatePrefix + keyOwner(userId);
}

export function todayEarnedKey(userId: string): string {
  return STORAGE_KEYS.todayGameplayEarnedPrefix + keyOwner(userId);
}
const HISTORY_LIMIT = 30;

export type NewSessionEntry = Omit<SessionHistoryEntry, "id">;

export interface DashboardStats {
  /** Today's gameplay as credited: whole hundredths of the day's gameplay total. */
  todayEarned: number;
  /** Every ZC credited to the user today: gameplay, quests, clips and the streak. */
  todayCredited: number;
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

/** The gameplay total of `userId` (the current user when absent) for today. */
export function todayGameplayEarned(userId = getCurrentUser().id): number {
  const today = todayUtc();
  const dateKey = capDateKey(userId);
  const totalKey = todayEarnedKey(userId);
  if (localStorage.getItem(CAP_DATE_KEY) !== null) {
    adoptLegacy(CAP_DATE_KEY, dateKey);
    adoptLegacy(TODAY_EARNED_KEY, totalKey);
  }
  if (localStorage.getItem(dateKey) === today) {
    const total = Number(localStorage.getItem(totalKey) ?? "0");
    return Number.isFinite(total) ? total : 0;
  }
  localStorage.setItem(dateKey, today);
  localStorage.setItem(totalKey, "0");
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
  const earned = todayGameplayEarned(session.userId);
  if (earned < DAILY_GAMEPLAY_CAP) {
    const reward = roundTo(Math.min(GAMEPLAY_REWARD_PER_TICK, DAILY_GAMEPLAY_CAP - earned), 4);
    record.coinsEarned = roundTo(record.coinsEarned + reward, 4);
    localStorage.setItem(todayEarnedKey(session.userId), String(roundTo(earned + reward, 4)));
    const due = takeDueCredit(session.userId, reward);
    if (due > 0) {
      await grantReward(session.userId, "gameplay", due, `${record.gameName} Active Playtime`);
      if (live !== session) return;
    }
  }

  for (const quest of PLAY_QUESTS) {
    if (record.minutesPlayed < quest.ticks) break;
    await completeQuest(quest.key, session.userId);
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
  // Started by hand for a game the host has not reported: its next poll settles it.
  if (gameWatch && lastRunning !== null && lastRunning[0] !== gameId) gameWatch.reportNext();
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
  return {
    id: textOf(v.id) || `sess_${index}`,
    gameId: textOf(v.gameId),
    gameName: textOf(v.gameName),
    minutes: finiteOr0(v.minutes),
    zcEarned: finiteOr0(v.zcEarned),
    timestamp: textOf(v.timestamp),
    mode: textOf(v.mode),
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


export function gameTotals(gameId: string): { hours: number; earnedZc: number } {
  const entries = loadSessionHistory().filter((entry) => entry.gameId === gameId);
  const minutes = entries.reduce((sum, entry) => sum + finiteOr0(entry.minutes), 0);
  const earned = entries.reduce((sum, entry) => sum + finiteOr0(entry.zcEarned), 0);
  return { hours: roundTo(minutes / 60, 1), earnedZc: roundTo(earned, 2) };
}

export function timeUntilMidnight(): string {
  const now = new Date();
  const midnight = new Date(now);
  midnight.setHours(24, 0, 0, 0);
  const minutesLeft = Math.floor((midnight.getTime() - now.getTime()) / 60_000);
  return t("duration.clock", { hours: Math.floor(minutesLeft / 60), minutes: minutesLeft % 60 });
}

/** The total a level is counted from: lifetime earned, or the balance while that is 0. */
export function earnedTotal(user: { lifetimeEarned?: unknown; zephiCoins?: unknown }): number {
  const lifetime = finiteOr0(user.lifetimeEarned);
  return lifetime !== 0 ? lifetime : finiteOr0(user.zephiCoins);
}

export function dashboardStats(): DashboardStats {
  const user = getCurrentUser();
  const gameplay = todayGameplayEarned(user.id);
  const history = loadSessionHistory();
  const minutes = history.reduce((sum, entry) => sum + finiteOr0(entry.minutes), 0);
  // Thousandths not yet credited are not shown: no figure may run ahead of the lifetime total.
  const todayEarned = Math.floor(roundTo(gameplay * 100, 6)) / 100;
  return {
    todayEarned,
    todayCredited: creditedToday(user.id),
    dailyCap: DAILY_GAMEPLAY_CAP,
    resetsIn: timeUntilMidnight(),
    matchesTrackedWeek: history.length,
    hoursPlayedWeek: roundTo(minutes / 60, 1),
    totalEarned: roundTo(earnedTotal(user), 2),
    capReached: gameplay >= DAILY_GAMEPLAY_CAP,
    activeSession: null,
    lastScannedText: "Just now",
  };
}

let gameWatch: HostWatch | null = null;
let leagueWatch: HostWatch | null = null;
// The host's last answer; null until the current watch has heard its first poll.
let lastRunning: string[] | null = null;
let victorySeen = false;

function onLeagueRecord(result: LeagueLiveGame | null): void {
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
}

/** The host asks League while its process runs and reports each new record. */
export function startLeagueWatcher(_userId?: string): () => void {
  if (!isNativeHost()) return () => undefined;
  leagueWatch?.stop();
  const watch = watchLeagueLiveGame(onLeagueRecord);
  leagueWatch = watch;
  return () => {
    watch.stop();
    if (leagueWatch === watch) leagueWatch = null;
  };
}

/** The running games a session may be for: none while game detection is off, and only those
 * whose tracking is on. */
export function trackedGames(ids: readonly string[]): string[] {
  if (readSetting("auto_detect_games") !== true) return [];
  return ids.filter((id) => readSetting(trackSettingKey(id)) !== false);
}

/** The host polls for running games and reports after its first poll and on every change. */
export function startGameWatcher(userId: string): () => void {
  if (!isNativeHost()) return () => undefined;
  gameWatch?.stop();
  // A restart follows a sign-in or sign-out: a session still running credits the new user
  // from here on, or its play after the change would reach the wrong account or none.
  if (live) live.userId = userId;
  lastRunning = null;
  const stopLeague = startLeagueWatcher(userId);
  const follow = (running: readonly string[]) => {
    const ids = trackedGames(running);
    if (ids.length > 0) {
      const game = SUPPORTED_GAMES.find((entry) => entry.id === ids[0]);
      const current = getActiveSession();
      if (game && (!current || current.gameId !== game.id)) startSession(game.id, game.name, userId);
    } else if (getActiveSession()) {
      stopSession();
    }
  };
  const watch = watchRunningGames((ids) => {
    if (gameWatch !== watch) return;
    lastRunning = ids;
    follow(ids);
  });
  gameWatch = watch;
  // Switching detection or a game's tracking applies to what runs now, not at the next change.
  const offSettings = listen("zephi_setting_change", ({ key }) => {
    if (gameWatch !== watch || lastRunning === null) return;
    if (key === "auto_detect_games" || key.startsWith("track_")) follow(lastRunning);
  });
  return () => {
    offSettings();
    watch.stop();
    if (gameWatch === watch) {
      gameWatch = null;
      lastRunning = null;
    }
    stopLeague();
  };
}
