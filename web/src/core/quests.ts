// Daily quests (one record per UTC day) and the seven-day streak, all in local storage.
import { grantReward, QUEST_REWARDS, STREAK_REWARDS, type GrantResult } from "./ledger";
import { todayUtc, utcDateOf } from "./days";
import { emit } from "./events";
import { getCurrentUser } from "./session";
import { adoptLegacy, keyOwner, STORAGE_KEYS } from "./storageKeys";
import { QUEST_TABLE } from "./rewardTable";

declare module "./events" {
  interface UiEvents {
    zephi_quests_updated: QuestState;
  }
}

export interface QuestState {
  date: string;
  play15: boolean;
  play45: boolean;
  winMatch: boolean;
  winMatchReady?: boolean;
  watchAd: boolean;
  bonusPackClaimed: boolean;
  adsWatchedToday: number;
}

/** Where the installation kept one quest state before each user had their own. */
export const QUEST_STATE_KEY = STORAGE_KEYS.dailyQuests;

/** The quest state of one user ("guest" for the guest): one account's day is not another's. */
export function questStateKey(userId: string): string {
  return STORAGE_KEYS.dailyQuestsPrefix + keyOwner(userId);
}

function currentUserId(): string {
  return getCurrentUser().id;
}
export const STREAK_DATE_PREFIX = STORAGE_KEYS.streakDatePrefix;
export const STREAK_COUNT_PREFIX = STORAGE_KEYS.streakCountPrefix;

export type QuestKey = "play15" | "play45" | "winMatch" | "watchAd";
export const QUEST_KEYS: readonly QuestKey[] = ["play15", "play45", "winMatch", "watchAd"];

export function isQuestKey(key: string): key is QuestKey {
  return (QUEST_KEYS as readonly string[]).includes(key);
}

export const QUEST_TITLES: Record<QuestKey, string> = Object.fromEntries(
  QUEST_KEYS.map((key) => [key, QUEST_TABLE[key].title]),
) as Record<QuestKey, string>;
export const BONUS_PACK_TITLE = QUEST_TABLE.bonusPack.title;

export const STREAK_DAY_LABELS = ["MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"] as const;

export type StreakDayState = "completed" | "current" | "upcoming";

export interface StreakDay {
  name: (typeof STREAK_DAY_LABELS)[number];
  dayNumber: number;
  state: StreakDayState;
  reward: number;
}

export interface StreakStatus {
  streakCount: number;
  canClaimToday: boolean;
  todayReward: number;
  days: StreakDay[];
}

export { todayUtc } from "./days";

/** A day with no quest done and no clip watched. */
export function freshQuestState(date = todayUtc()): QuestState {
  return {
    date,
    play15: false,
    play45: false,
    winMatch: false,
    watchAd: false,
    bonusPackClaimed: false,
    adsWatchedToday: 0,
  };
}

function readStoredQuestState(userId: string): QuestState | null {
  try {
    adoptLegacy(QUEST_STATE_KEY, questStateKey(userId));
    const text = localStorage.getItem(questStateKey(userId));
    if (text === null) return null;
    const parsed: unknown = JSON.parse(text);
    if (typeof parsed !== "object" || parsed === null) return null;
    return parsed as QuestState;
  } catch {
    return null;
  }
}

/** Saves the state of `userId` (the current user when absent). */
export function saveQuestState(state: QuestState, userId = currentUserId()): void {
  localStorage.setItem(questStateKey(userId), JSON.stringify(state));
  emit("zephi_quests_updated", state);
}

/** Today's quest state of `userId` (the current user when absent). */
export function loadQuestState(userId = currentUserId()): QuestState {
  const stored = readStoredQuestState(userId);
  if (stored && stored.date === todayUtc()) return stored;
  const fresh = freshQuestState();
  saveQuestState(fresh, userId);
  return fresh;
}

export function questsCompletedCount(state: QuestState): number {
  return QUEST_KEYS.filter((key) => state[key] === true).length;
}

function questReward(quest: string): number {
  return (QUEST_REWARDS as Record<string, number>)[quest] ?? 0.08;
}

function questTitle(quest: string): string {
  return (QUEST_TITLES as Record<string, string>)[quest] ?? quest;
}

export function markWinReady(quest: QuestKey, userId = currentUserId()): QuestState {
  const state = loadQuestState(userId);
  if (state[quest] === true || state.winMatchReady === true) return state;
  state.winMatchReady = true;
  saveQuestState(state, userId);
  return state;
}

export async function completeQuest(quest: QuestKey, userId: string): Promise<QuestState> {
  const state = loadQuestState(userId);
  if (state[quest] === true) return state;
  // Saved before the credit's wait: a second call meanwhile finds the flag and credits nothing.
  state[quest] = true;
  if (quest === "winMatch") state.winMatchReady = false;
  saveQuestState(state, userId);
  await grantReward(userId, "quest", questReward(quest), questTitle(quest));
  return state;
}

export async function claimBonusPack(userId: string): Promise<QuestState> {
  const state = loadQuestState(userId);
  if (!(state.play15 && state.play45 && state.watchAd) || state.bonusPackClaimed) return state;
  state.bonusPackClaimed = true;
  saveQuestState(state, userId);
  await grantReward(userId, "quest", QUEST_REWARDS.bonusPack, BONUS_PACK_TITLE);
  return state;
}

function streakOwner(userId: string): string {
  return keyOwner(userId);
}

function streakReward(day: number): number {
  return STREAK_REWARDS[day] ?? 0.05;
}

function readStreakCount(owner: string): number {
  const text = localStorage.getItem(STREAK_COUNT_PREFIX + owner);
  if (text === null) return 1;
  const count = Number.parseInt(text, 10);
  return Number.isInteger(count) && count >= 1 ? count : 1;
}

// Yesterday is taken one local calendar day back, then expressed as a UTC date.
function yesterdayUtc(): string {
  const moment = new Date();
  moment.setDate(moment.getDate() - 1);
  return utcDateOf(moment);
}

export async function loadStreak(userId: string): Promise<StreakStatus> {
  const owner = streakOwner(userId);
  const today = todayUtc();
  const last = localStorage.getItem(STREAK_DATE_PREFIX + owner) ?? "";
  let count = readStreakCount(owner);
  let canClaim = true;
  if (last === today) {
    canClaim = false;
  } else if (last !== "" && last !== yesterdayUtc()) {
    count = 1;
    localStorage.setItem(STREAK_COUNT_PREFIX + owner, "1");
  }
  const done = canClaim ? count - 1 : count;
  const days = STREAK_DAY_LABELS.map((name, index): StreakDay => {
    let state: StreakDayState = "upcoming";
    if (index < done) state = "completed";
    else if (index === done && canClaim) state = "current";
    return { name, dayNumber: index + 1, state, reward: streakReward(index + 1) };
  });
  return { streakCount: count, canClaimToday: canClaim, todayReward: streakReward(count), days };
}

export async function claimStreak(userId: string, day: number): Promise<GrantResult> {
  const owner = streakOwner(userId);
  const reward = streakReward(day);
  const title = `Daily Streak Bonus (Day ${day})`;
  const next = day >= 7 ? 1 : day + 1;
  localStorage.setItem(STREAK_DATE_PREFIX + owner, todayUtc());
  localStorage.setItem(STREAK_COUNT_PREFIX + owner, String(next));
  const result = await grantReward(userId, "starter", reward, title);
  emit("zephi_streak_claimed", { nextStreak: next, reward });
  return result;
}
