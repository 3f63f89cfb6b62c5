// The reward ledger: every ZC credit goes through grantReward.
import { recordDailyEarning } from "./activityDays";
import { authRecord, listPositiveWalletAmounts, listRewardGrants, type RewardGrant } from "./backend";
import { todayUtc } from "./days";
import { flushOutbox, recordGrant } from "./grantOutbox";
import { getCurrentUser, isServerUser, isSignedIn, saveSession, type UserRecord } from "./session";
import { emit, type UiEvents } from "./events";
import { adoptLegacy, keyOwner, STORAGE_KEYS } from "./storageKeys";
import {
  grantValueMilli,
  isRewardType,
  QUEST_TABLE,
  REWARD_TYPES,
  STREAK_MILLI,
  zcOf,
  type RewardType,
  type TableQuestKey,
} from "./rewardTable";
import { en } from "../i18n/en";
import { finiteOr0, textOf } from "./values";

export type RewardGrantedDetail = UiEvents["zephi_reward_granted"];

export const SPONSOR_CLIP_REWARD = zcOf(grantValueMilli("ad"));

export const QUEST_REWARDS = Object.fromEntries(
  Object.entries(QUEST_TABLE).map(([key, quest]) => [key, zcOf(quest.milli)]),
) as Readonly<Record<TableQuestKey, number>>;

export const STREAK_REWARDS: Readonly<Record<number, number>> = Object.fromEntries(
  STREAK_MILLI.map((milli, index) => [index + 1, zcOf(milli)]),
);

export type GrantType = RewardType;

/** Where the installation kept one local list before each user had their own. */
export const LOCAL_TRANSACTIONS_KEY = STORAGE_KEYS.localTransactions;

/** The local list of one user ("guest" for the guest). */
export function localTransactionsKey(userId: string): string {
  return STORAGE_KEYS.localTransactionsPrefix + keyOwner(userId);
}
export const LIFETIME_PREFIX = STORAGE_KEYS.lifetimeEarnedPrefix;
const HISTORY_LIMIT = 30;

export interface TransactionEntry {
  id: string;
  title: string;
  date: string;
  type: string;
  zcAmount: number;
}

export interface GrantResult {
  nextCoins: number;
  nextLifetime: number;
}

/** Rounds half away from zero; the precision pass keeps 1.005 from becoming 1.00. */
export function roundTo(value: number, decimals: number): number {
  if (!Number.isFinite(value)) return 0;
  const factor = 10 ** decimals;
  return Math.round(Number((value * factor).toPrecision(12))) / factor;
}

export const round2 = (value: number): number => roundTo(value, 2);

// Keyed by the id exactly as passed; only the guest's own id is "guest".
function lifetimeKey(userId: string): string {
  return LIFETIME_PREFIX + userId;
}

function readLifetime(userId: string): number {
  const text = localStorage.getItem(lifetimeKey(userId));
  return text === null ? 0 : finiteOr0(text);
}

/** The title a grant the server holds without a reason shows; a type this build does not know
 * gets a neutral one rather than another type's. */
export function grantTitle(grantType: string): string {
  return isRewardType(grantType) ? REWARD_TYPES[grantType].title : en["history.grant.other"];
}

// A stored entry as the history may draw it: entries that are not objects are left out,
// fields of the wrong type read as empty text or 0.
function toTransactionEntry(value: unknown): TransactionEntry | null {
  if (!value || typeof value !== "object" || Array.isArray(value)) return null;
  const v = value as Record<string, unknown>;
  return { id: textOf(v.id), title: textOf(v.title), date: textOf(v.date), type: textOf(v.type), zcAmount: finiteOr0(v.zcAmount) };
}

function readLocalTransactions(userId: string): TransactionEntry[] {
  adoptLegacy(LOCAL_TRANSACTIONS_KEY, localTransactionsKey(userId));
  const text = localStorage.getItem(localTransactionsKey(userId));
  if (text === null) return [];
  const parsed: unknown = JSON.parse(text);
  if (!Array.isArray(parsed)) throw new Error("local transactions are not a list");
  return parsed.map(toTransactionEntry).filter((e): e is TransactionEntry => e !== null);
}

function safeLocalTransactions(userId: string): TransactionEntry[] {
  try {
    return readLocalTransactions(userId);
  } catch {
    return [];
  }
}

// Two credits in one millisecond (a clip and its quest) would share an id; the list is
// keyed by it, so a later entry takes the next free millisecond.
function nextEntryId(list: readonly TransactionEntry[]): string {
  const newest = /^tx_(\d+)$/.exec(list[0]?.id ?? "");
  const after = newest ? Number(newest[1]) + 1 : 0;
  return `tx_${Math.max(Date.now(), after)}`;
}

/** Prepends an entry to the list of `userId` (the current user when absent). */
export function addLocalTransaction(title: string, type: string, amount: number, userId = getCurrentUser().id): void {
  try {
    const list = readLocalTransactions(userId);
    const entry: TransactionEntry = {
      id: nextEntryId(list),
      title,
      date: "Just now",
      type,
      zcAmount: amount,
    };
    localStorage.setItem(localTransactionsKey(userId), JSON.stringify([entry, ...list].slice(0, HISTORY_LIMIT)));
  } catch {
    return;
  }
  emit("zephi_history_updated");
}

// Every ZC credited to a user on one UTC day, for the dashboard's "Today".
function todayCreditedKey(userId: string): string {
  return STORAGE_KEYS.todayCreditedPrefix + keyOwner(userId);
}

/** What was credited to `userId` today (UTC), 2 decimals. */
export function creditedToday(userId: string): number {
  try {
    const parsed: unknown = JSON.parse(localStorage.getItem(todayCreditedKey(userId)) ?? "null");
    if (!parsed || typeof parsed !== "object") return 0;
    const { date, total } = parsed as { date?: unknown; total?: unknown };
    return date === todayUtc() ? round2(finiteOr0(total)) : 0;
  } catch {
    return 0;
  }
}

function addCreditedToday(userId: string, amount: number, day: string): void {
  const total = day === todayUtc() ? creditedToday(userId) : 0;
  localStorage.setItem(todayCreditedKey(userId), JSON.stringify({ date: day, total: round2(total + amount) }));
}

// The balance a signed-in user sees is the server's plus what waits in the outbox; anyone else's
// is the stored figure.
function shownCoins(before: UserRecord, userId: string, amount: number): number {
  if (isSignedIn(before) && before.id === userId && authRecord()?.id === userId) {
    return round2(finiteOr0(getCurrentUser().zephiCoins));
  }
  return round2(finiteOr0(before.zephiCoins) + amount);
}

export async function grantReward(
  userId: string,
  grantType: GrantType,
  amount: number,
  reason?: string,
): Promise<GrantResult> {
  const rounded = round2(amount);
  // The day is fixed now: a grant sent after midnight still belongs to the day it was earned.
  const day = todayUtc();
  const user = getCurrentUser();
  const nextLifetime = round2(readLifetime(userId) + rounded);
  localStorage.setItem(lifetimeKey(userId), String(nextLifetime));
  addCreditedToday(userId, rounded, day);
  recordDailyEarning(userId, grantType, rounded);

  const text = reason ?? `${grantType} reward`;
  let sent: Promise<unknown> = Promise.resolve();
  if (isServerUser(userId)) {
    // The outbox holds the grant from this call on (its first step is synchronous): a write that
    // cannot be made now is sent again, and the shown balance counts it meanwhile.
    sent = recordGrant({ userId, amount: rounded, grantType, reason: text, day })
      .catch(() => "retry")
      .then((result) => {
        // Grants kept from earlier go after this one, without holding up its events.
        if (result === "settled") flushOutbox(userId).catch(() => {});
      });
  }
  saveSession({ ...user, zephiCoins: shownCoins(user, userId, rounded), lifetimeEarned: nextLifetime });
  await sent;
  const nextCoins = shownCoins(user, userId, rounded);

  addLocalTransaction(text, "earn", rounded, userId);
  emit("zephi_balance_updated", nextCoins);
  const detail: RewardGrantedDetail = { userId, amount: rounded, grantType, nextCoins, nextLifetime };
  if (reason !== undefined) detail.reason = reason;
  emit("zephi_reward_granted", detail);
  return { nextCoins, nextLifetime };
}

// PocketBase writes "YYYY-MM-DD HH:MM:SS.mmmZ"; not every engine parses the space form.
function parseTimestamp(value: string | number | Date): Date {
  if (value instanceof Date) return value;
  if (typeof value === "number") return new Date(value);
  return new Date(value.trim().replace(/^(\d{4}-\d{2}-\d{2}) /, "$1T"));
}

const DAY_MS = 24 * 60 * 60 * 1000;

export function formatActivityDate(timestamp?: string | number | Date | null): string {
  if (timestamp === undefined || timestamp === null || timestamp === "") return "Recently";
  const moment = parseTimestamp(timestamp);
  if (Number.isNaN(moment.getTime())) return "Recently";
  const now = new Date();
  if (now.getTime() - moment.getTime() < DAY_MS && moment.getDate() === now.getDate()) {
    return `Today, ${moment.toLocaleTimeString(undefined, { hour: "2-digit", minute: "2-digit" })}`;
  }
  return moment.toLocaleDateString(undefined, { month: "short", day: "numeric" });
}

export async function loadRewardHistory(userId: string): Promise<TransactionEntry[]> {
  const local = safeLocalTransactions(userId);
  if (!isServerUser(userId)) return local;
  let grants: RewardGrant[] = [];
  try {
    grants = await listRewardGrants(userId);
  } catch {
    grants = [];
  }
  if (grants.length === 0) return local;
  return grants.map((grant) => ({
    id: grant.id,
    title: grant.decision_reason ? grant.decision_reason : grantTitle(grant.grant_type ?? ""),
    date: formatActivityDate(grant.created),
    type: "earn",
    zcAmount: finiteOr0(grant.amount),
  }));
}

export async function fetchLifetimeEarned(userId: string): Promise<number> {
  if (!isServerUser(userId)) return 0;
  const stored = readLifetime(userId);
  try {
    const amounts = await listPositiveWalletAmounts(userId);
    const sum = amounts.reduce((total, amount) => total + finiteOr0(amount), 0);
    const best = Math.max(sum, stored);
    localStorage.setItem(lifetimeKey(userId), String(best));
    return round2(best);
  } catch {
    return stored;
  }
}
