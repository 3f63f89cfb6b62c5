// The grant outbox: a reward's server write (wallet transaction, then `balance+`) that could
// not be made is kept here and sent again, so ZC earned while the backend is unreachable still
// reach the server balance. The transaction id is made here, so a create the server already
// holds is recognised ("not unique") instead of repeated; the increment follows only once the
// transaction is known to exist. The server's refusals (daily budgets, nothing left to add)
// end an entry for good; a refusal of the session instead (its token lapsed or was revoked)
// keeps the entry waiting for that user to sign in again. Each grant carries the UTC day it was
// earned, so one sent after midnight is charged to the day it belongs to.
import { authRecord, BackendError, createWalletTransaction, incrementBalance, toBackendError } from "./backend";
import { checkSession, sessionActiveFor } from "./sessionKeeper";
import { STORAGE_KEYS } from "./storageKeys";

export const GRANT_OUTBOX_KEY = STORAGE_KEYS.grantOutbox;
export const OUTBOX_RETRY_MS = 60_000;

export interface OutboxGrant {
  txId: string;
  userId: string;
  amount: number;
  grantType: string;
  reason: string;
  /** The server holds the wallet transaction; only the increment is left. */
  created: boolean;
  /** The UTC day it was earned (YYYY-MM-DD); absent on entries kept before days were sent. */
  day?: string;
}

/**
 * What became of one attempt: sent (or settled by the server for good), to be sent again, or
 * waiting for its user to sign in again (the server no longer accepts the session).
 */
export type DeliveryResult = "settled" | "retry" | "auth";

const ID_ALPHABET = "abcdefghijklmnopqrstuvwxyz0123456789";

/** 15 characters of a-z0-9, the form of a PocketBase record id. */
export function newTransactionId(): string {
  const bytes = new Uint8Array(15);
  crypto.getRandomValues(bytes);
  // 252 = 7 x 36: bytes above it are drawn again so every character is equally likely.
  let id = "";
  for (const byte of bytes) {
    let b = byte;
    while (b >= 252) b = crypto.getRandomValues(new Uint8Array(1))[0]!;
    id += ID_ALPHABET[b % 36];
  }
  return id;
}

function isOutboxGrant(value: unknown): value is OutboxGrant {
  if (!value || typeof value !== "object") return false;
  const g = value as Record<string, unknown>;
  return (
    typeof g.txId === "string" &&
    /^[a-z0-9]{15}$/.test(g.txId) &&
    typeof g.userId === "string" &&
    g.userId !== "" &&
    typeof g.amount === "number" &&
    Number.isFinite(g.amount) &&
    g.amount > 0 &&
    typeof g.grantType === "string" &&
    typeof g.reason === "string" &&
    typeof g.created === "boolean" &&
    (g.day === undefined || (typeof g.day === "string" && /^\d{4}-\d{2}-\d{2}$/.test(g.day)))
  );
}

/** The queued grants, oldest first; entries that are not grants are left out. */
export function readOutbox(): OutboxGrant[] {
  try {
    const text = localStorage.getItem(GRANT_OUTBOX_KEY);
    if (text === null) return [];
    const parsed: unknown = JSON.parse(text);
    return Array.isArray(parsed) ? parsed.filter(isOutboxGrant) : [];
  } catch {
    return [];
  }
}

function writeOutbox(list: readonly OutboxGrant[]): void {
  try {
    if (list.length === 0) localStorage.removeItem(GRANT_OUTBOX_KEY);
    else localStorage.setItem(GRANT_OUTBOX_KEY, JSON.stringify(list));
  } catch {
    // storage refused: the entry lives on in memory until the next write succeeds
  }
}

function keep(grant: OutboxGrant): void {
  const list = readOutbox().filter((g) => g.txId !== grant.txId);
  writeOutbox([...list, grant]);
}

function drop(txId: string): void {
  writeOutbox(readOutbox().filter((g) => g.txId !== txId));
}

/** What the outbox holds for `userId`: earned, not yet in the server's balance. */
export function pendingFor(userId: string): number {
  const milli = readOutbox()
    .filter((g) => g.userId === userId)
    .reduce((sum, g) => sum + Math.round(g.amount * 1000), 0);
  return milli / 1000;
}

// Unreachable or a server fault may pass.
function passing(err: BackendError): boolean {
  return err.status === 0 || err.status === 408 || err.status === 429 || err.status >= 500;
}

// PocketBase answers a request with a token it no longer accepts as if no one had signed in
// (400 on a create, 404 on the increment), so the status alone cannot tell a refused session
// from a refused reward: renewing the session can.
async function judgeRefusal(err: BackendError): Promise<DeliveryResult> {
  if (passing(err)) return "retry";
  const session = await checkSession();
  if (session === "refused") return "auth";
  return session === "unreachable" ? "retry" : "settled";
}

function alreadyCreated(err: BackendError): boolean {
  return err.status === 400 && err.data.id?.code === "validation_not_unique";
}

/** One attempt at the server write of a grant; updates `grant.created` as it goes. */
export async function deliverGrant(grant: OutboxGrant): Promise<DeliveryResult> {
  if (!sessionActiveFor(grant.userId)) {
    // An expired token of this very user: say so now rather than at the next check.
    if (authRecord()?.id === grant.userId) await checkSession();
    return "auth";
  }
  if (!grant.created) {
    try {
      await createWalletTransaction({
        id: grant.txId,
        userId: grant.userId,
        amount: grant.amount,
        grantType: grant.grantType,
        reason: grant.reason,
        day: grant.day,
      });
      grant.created = true;
    } catch (e) {
      const err = toBackendError(e);
      if (alreadyCreated(err)) grant.created = true;
      else return judgeRefusal(err);
    }
  }
  try {
    await incrementBalance(grant.userId, grant.amount);
  } catch (e) {
    return judgeRefusal(toBackendError(e));
  }
  return "settled";
}

// Entries on their way to the server right now (id -> user); a flush leaves them to their
// sender. Until one is back nobody knows whether a balance the server reports holds it.
const inFlight = new Map<string, string>();
let idleWaiters: { userId: string; resolve: () => void }[] = [];

function inFlightFor(userId: string): boolean {
  for (const owner of inFlight.values()) if (owner === userId) return true;
  return false;
}

/** Resolves once no grant of `userId` is on its way (each one back has left the outbox or stayed). */
export function sendsSettled(userId: string): Promise<void> {
  if (!inFlightFor(userId)) return Promise.resolve();
  return new Promise((resolve) => idleWaiters.push({ userId, resolve }));
}

async function attempt(grant: OutboxGrant): Promise<DeliveryResult> {
  inFlight.set(grant.txId, grant.userId);
  try {
    const result = await deliverGrant(grant);
    if (result === "settled") drop(grant.txId);
    else keep(grant);
    return result;
  } finally {
    inFlight.delete(grant.txId);
    if (!inFlightFor(grant.userId)) {
      const ready = idleWaiters.filter((w) => w.userId === grant.userId);
      idleWaiters = idleWaiters.filter((w) => w.userId !== grant.userId);
      ready.forEach((w) => w.resolve());
    }
  }
}

/** Sends a new grant's server write; keeps it in the outbox when it must be sent again. */
export async function recordGrant(grant: Omit<OutboxGrant, "txId" | "created"> & { day: string }): Promise<DeliveryResult> {
  const entry: OutboxGrant = { ...grant, txId: newTransactionId(), created: false };
  // Kept first: a page closed while the request is on its way still has it.
  keep(entry);
  return attempt(entry);
}

let flushing: Promise<void> = Promise.resolve();

/** Sends the queued grants of `userId`, one at a time; other users' grants wait for them. */
export function flushOutbox(userId: string): Promise<void> {
  const run = async () => {
    for (const grant of readOutbox()) {
      if (grant.userId !== userId || inFlight.has(grant.txId)) continue;
      // Still unreachable, or the session is refused: the rest waits for the next try.
      if ((await attempt(grant)) !== "settled") return;
    }
  };
  flushing = flushing.then(run, run);
  return flushing;
}

/** Sends the outbox every minute for whoever `currentUserId` names; returns the stop. */
export function startOutboxRetries(currentUserId: () => string | null): () => void {
  const timer = setInterval(() => {
    const userId = currentUserId();
    if (userId && readOutbox().some((g) => g.userId === userId)) flushOutbox(userId).catch(() => {});
  }, OUTBOX_RETRY_MS);
  return () => clearInterval(timer);
}
