// The reward ledger: every ZC credit goes through grantReward.
import { recordDailyEarning } from "./activityDays";
import { listPositiveWalletAmounts, listRewardGrants, type RewardGrant } from "./backend";
import { flushOutbox, recordGrant } from "./grantOutbox";
import { getCurrentUser, saveSession } from "./session";
import { emit } from "./events";
import { STORAGE_KEYS } from "./storageKeys";

export interface RewardGrantedDetail {
  userId: string;
  amount: number;
  grantType: string;
  /** As the caller passed it; absent when it passed none. */
  reason?: string;
  nextCoins: number;
  nextLifetime: number;
}

export const SPONSOR_CLIP_REWARD = 0.08;

export const QUEST_REWARDS = {
  play15: 0.08,
  play45: 0.15,
  winMatch: 0.1,
  watchAd: 0.07,
  bonusPack: 0.1,
} as const;

export const STREAK_REWARDS: Readonly<Record<number, number>> = {
  1: 0.05,
  2: 0.08,
  3: 0.12,
  4: 0.15,
  5: 0.18,
  6: 0.22,
  7: 0.4,
};

export type GrantType = "ad" | "quest" | "starter" | "gameplay" | (string & {});

export const LOCAL_TRANSACTIONS_KEY = STORAGE_KEYS.localTransactions;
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

function toNumber(value: unknown): number {
  const n = typeof value === "number" ? value : Number(value);
  return Number.isFinite(n) ? n : 0;
}

// Keyed by the id exactly as passed; only the guest's own id is "guest".
function lifetimeKey(userId: string): string {
  return LIFETIME_PREFIX + userId;
}

function readLifetime(userId: string): number {
  const text = localStorage.getItem(lifetimeKey(userId));
  return text === null ? 0 : toNumber(text);
}

export function grantTitle(grantType: string): string {
  switch (grantType) {
    case "ad":
      return "Partner Sponsor Video Clip";
    case "quest":
      return "Daily Quest Completed";
    case "starter":
      return "Daily Streak Bonus";
    default:
      return "Gameplay Session Verification";
  }
}

function isServerUser(userId: string): boolean {
  return userId !== "" && userId !== "guest";
}

// A stored entry as the history may draw it: entries that are not objects are left out,
// fields of the wrong type read as empty text or 0.
function toTransactionEntry(value: unknown): TransactionEntry | null {
  if (!value || typeof value !== "object" || Array.isArray(value)) return null;
  const v = value as Record<string, unknown>;
  const text = (x: unknown) => (typeof x === "string" ? x : "");
  return { id: text(v.id), title: text(v.title), date: text(v.date), type: text(v.type), zcAmount: toNumber(v.zcAmount) };
}

function readLocalTransactions(): TransactionEntry[] {
  const text = localStorage.getItem(LOCAL_TRANSACTIONS_KEY);
  if (text === null) return [];
  const parsed: unknown = JSON.parse(text);
  if (!Array.isArray(parsed)) throw new Error("local transactions are not a list");
  return parsed.map(toTransactionEntry).filter((e): e is TransactionEntry => e !== null);
}

function safeLocalTransactions(): TransactionEntry[] {
  try {
    return readLocalTransactions();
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

export function addLocalTransaction(title: string, type: string, amount: number): void {
  try {
    const list = readLocalTransactions();
    const entry: TransactionEntry = {
      id: nextEntryId(list),
      title,
      date: "Just now",
      type,
      zcAmount: amount,
    };
    localStorage.setItem(LOCAL_TRANSACTIONS_KEY, JSON.stringify([entry, ...list].slice(0, HISTORY_LIMIT)));
  } catch {
    return;
  }
  emit("zephi_history_updated");
}

export async function grantReward(
  userId: string,
  grantType: GrantType,
  amount: number,
  reason?: string,
): Promise<GrantResult> {
  const rounded = round2(amount);
  const user = getCurrentUser();
  const nextLifetime = round2(readLifetime(userId) + rounded);
  const nextCoins = round2(toNumber(user.zephiCoins) + rounded);
  localStorage.setItem(lifetimeKey(userId), String(nextLifetime));
  saveSession({ ...user, zephiCoins: nextCoins, lifetimeEarned: nextLifetime });
  recordDailyEarning(userId, grantType, rounded);

  const text = reason ?? `${grantType} reward`;
  if (isServerUser(userId)) {
    // A write that cannot be made now stays in the outbox and is sent again; the local
    // credit stands meanwhile.
    const result = await recordGrant({ userId, amount: rounded, grantType, reason: text }).catch(() => "retry");
    // Grants kept from earlier go after this one, without holding up its events.
    if (result === "settled") flushOutbox(userId).catch(() => {});
  }

  addLocalTransaction(text, "earn", rounded);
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
  const local = safeLocalTransactions();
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
    zcAmount: toNumber(grant.amount),
  }));
}

export async function fetchLifetimeEarned(userId: string): Promise<number> {
  if (!isServerUser(userId)) return 0;
  const stored = readLifetime(userId);
  try {
    const amounts = await listPositiveWalletAmounts(userId);
    const sum = amounts.reduce((total, amount) => total + toNumber(amount), 0);
    const best = Math.max(sum, stored);
    localStorage.setItem(lifetimeKey(userId), String(best));
    return round2(best);
  } catch {
    return stored;
  }
}
