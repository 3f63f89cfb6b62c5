// The one PocketBase client of the web UI and the server operations it relies on.
import PocketBase, { ClientResponseError, getTokenPayload, type RecordModel } from "pocketbase";
import { t } from "../i18n/translate";
import { messageOf, textOf } from "./values";
import { hostConfig } from "./host";

export const USERS = "users";
export const USERS_COLLECTION_ID = "_pb_users_auth_";

/** The fields of a server `users` record the web UI reads. */
export interface ServerUser {
  id?: string;
  username?: string;
  name?: string;
  email?: string;
  avatar?: string;
  balance?: number | string;
  balance_store_cashback?: number | string;
  role?: string | string[];
  /** The owner's choice to show their figures to other players. */
  public_stats?: boolean;
  /** The figures: always the owner's own, another player's only while they show them. */
  play_minutes?: number;
  quests_completed?: number;
  zc_earned?: number;
  [field: string]: unknown;
}

export interface FieldError {
  code: string;
  message: string;
}

/** A failed server call: HTTP status (0 when unreachable), message and per-field errors. */
export class BackendError extends Error {
  readonly status: number;
  readonly data: Record<string, FieldError>;
  /** The message of the server's error body, when it sent one. */
  readonly serverMessage?: string;

  constructor(status: number, message: string, data: Record<string, FieldError> = {}, serverMessage?: string) {
    super(message);
    this.name = "BackendError";
    this.status = status;
    this.data = data;
    this.serverMessage = serverMessage;
  }
}

function fieldErrors(value: unknown): Record<string, FieldError> {
  if (!value || typeof value !== "object") return {};
  const out: Record<string, FieldError> = {};
  for (const [field, err] of Object.entries(value as Record<string, unknown>)) {
    if (err && typeof err === "object") {
      const e = err as { code?: unknown; message?: unknown };
      out[field] = {
        code: textOf(e.code),
        message: textOf(e.message),
      };
    }
  }
  return out;
}

export function toBackendError(err: unknown): BackendError {
  if (err instanceof BackendError) return err;
  if (err instanceof ClientResponseError) {
    const body = err.response ?? {};
    const serverMessage = typeof body.message === "string" && body.message !== "" ? body.message : undefined;
    return new BackendError(err.status, serverMessage ?? err.message, fieldErrors(body.data), serverMessage);
  }
  return new BackendError(0, messageOf(err));
}

/** How long a read that a screen waits on may take before the caller falls back. */
export const READ_TIMEOUT_MS = 5000;
/** Writes get longer: a reward's write that times out is sent again, and the server knows it by its id. */
export const WRITE_TIMEOUT_MS = 10_000;

// A server that accepts the connection and never answers would hold its callers for good;
// the request may still finish in the background, nobody waits for it.
function within<T>(op: Promise<T>, ms: number): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const timer = setTimeout(() => reject(new BackendError(0, t("errors.timeout"))), ms);
    op.then(
      (value) => {
        clearTimeout(timer);
        resolve(value);
      },
      (err: unknown) => {
        clearTimeout(timer);
        reject(err as Error);
      },
    );
  });
}

async function call<T>(op: () => Promise<T>, timeoutMs: number | null = READ_TIMEOUT_MS): Promise<T> {
  try {
    return await (timeoutMs === null ? op() : within(op(), timeoutMs));
  } catch (err) {
    throw toBackendError(err);
  }
}

// A subscription given up on would still be made, and never released: it is waited for.
function subscription(op: () => Promise<() => Promise<void>>): Promise<() => Promise<void>> {
  return call(op, null);
}

let client: PocketBase | undefined;

/** Created on first use with the API base URL the host hands the page. */
export function backendClient(): PocketBase {
  if (!client) {
    client = new PocketBase(hostConfig().apiUrl);
    // Watchers and screens may issue the same request at once; none may cancel another.
    client.autoCancellation(false);
  }
  return client;
}

/** Drops the client so the next call builds a new one (after the API URL changed). */
export function resetBackend(): void {
  client?.realtime.unsubscribe().catch(() => {});
  client = undefined;
}

// ---- auth store ----

export function isAuthValid(): boolean {
  return backendClient().authStore.isValid;
}

export function authRecord(): ServerUser | null {
  return (backendClient().authStore.record as ServerUser | null) ?? null;
}

export function authToken(): string {
  return backendClient().authStore.token;
}

export function saveAuth(token: string, record: ServerUser | null = null): void {
  backendClient().authStore.save(token, record as RecordModel | null);
}

export function clearAuth(): void {
  backendClient().authStore.clear();
}

/** Forgets a token the server no longer accepts, keeping the last record it sent. */
export function dropToken(): void {
  const store = backendClient().authStore;
  store.save("", store.record);
}

/** When the held token expires (ms since the epoch), or null without one. */
export function tokenExpiry(): number | null {
  const payload = getTokenPayload(authToken());
  const exp = typeof payload.exp === "number" ? payload.exp : Number.NaN;
  return Number.isFinite(exp) ? exp * 1000 : null;
}

/** Takes a newer copy of the signed-in user's record (a realtime update) into the auth store. */
export function adoptAuthRecord(record: ServerUser): void {
  const store = backendClient().authStore;
  const held = store.record as ServerUser | null;
  if (!held || held.id !== record.id) return;
  // "YYYY-MM-DD HH:MM:SS.mmmZ" compares as text; an event that overtook a later reply is older.
  if (typeof held.updated === "string" && typeof record.updated === "string" && record.updated < held.updated) return;
  store.save(store.token, { ...held, ...record } as RecordModel);
}

// ---- users ----

export interface AuthResult {
  token: string;
  record: ServerUser;
}

export function authWithPassword(identity: string, password: string): Promise<AuthResult> {
  return call(async () => {
    const res = await backendClient().collection(USERS).authWithPassword(identity, password);
    return { token: res.token, record: res.record as ServerUser };
  }, WRITE_TIMEOUT_MS);
}

export function authRefresh(): Promise<AuthResult> {
  return call(async () => {
    const res = await backendClient().collection(USERS).authRefresh();
    return { token: res.token, record: res.record as ServerUser };
  });
}

export interface NewUser {
  username: string;
  email: string;
  password: string;
  passwordConfirm: string;
  name: string;
}

export function createUser(fields: NewUser): Promise<ServerUser> {
  return call(async () => (await backendClient().collection(USERS).create(fields)) as ServerUser, WRITE_TIMEOUT_MS);
}

/** The server adds the amount; the reply also refreshes the client's auth record. */
export function incrementBalance(userId: string, amount: number): Promise<ServerUser> {
  return call(
    async () => (await backendClient().collection(USERS).update(userId, { "balance+": amount })) as ServerUser,
    WRITE_TIMEOUT_MS,
  );
}

/** Keeps the signed-in user's choice on their account; the reply refreshes the auth record. */
export function setPublicStats(userId: string, on: boolean): Promise<ServerUser> {
  return call(
    async () => (await backendClient().collection(USERS).update(userId, { public_stats: on })) as ServerUser,
    WRITE_TIMEOUT_MS,
  );
}

/** The accounts of these ids that exist, as anyone may read them (at most 50 ids). */
export function getUsersByIds(ids: readonly string[]): Promise<ServerUser[]> {
  return call(async () => {
    if (ids.length === 0) return [];
    const pb = backendClient();
    const filter = ids.map((id, i) => pb.filter(`id = {:id${i}}`, { [`id${i}`]: id })).join(" || ");
    return (await pb.collection(USERS).getList(1, ids.length, { filter })).items as ServerUser[];
  });
}

/** Newest 8 accounts whose username contains the query, without `excludeId`. */
export function searchUsersByName(query: string, excludeId?: string): Promise<ServerUser[]> {
  return call(async () => {
    const pb = backendClient();
    const filter = excludeId
      ? pb.filter("id != {:own} && username ~ {:query}", { own: excludeId, query })
      : pb.filter("username ~ {:query}", { query });
    const page = await pb.collection(USERS).getList(1, 8, { filter, sort: "-created" });
    return page.items as ServerUser[];
  });
}

export interface UserEvent {
  action: string;
  record?: ServerUser;
}

/** Realtime changes of one `users` record; resolves to the release operation. */
export function subscribeToUser(id: string, handler: (event: UserEvent) => void): Promise<() => Promise<void>> {
  return subscription(() =>
    backendClient()
      .collection(USERS)
      .subscribe(id, (e) => handler({ action: e.action, record: e.record as ServerUser | undefined })),
  );
}

// ---- other collections ----

export interface ExternalAuth {
  provider: string;
  [field: string]: unknown;
}

export function listExternalAuths(userId: string): Promise<ExternalAuth[]> {
  return call(async () => {
    const pb = backendClient();
    return (await pb
      .collection("_externalAuths")
      .getFullList({ filter: pb.filter("recordRef = {:id}", { id: userId }) })) as unknown as ExternalAuth[];
  });
}

export interface RewardGrant {
  id: string;
  amount: number;
  grant_type: string;
  decision_reason: string;
  created: string;
}

/** The 30 newest server grants of the user. */
export function listRewardGrants(userId: string): Promise<RewardGrant[]> {
  return call(async () => {
    const pb = backendClient();
    const page = await pb.collection("desktop_reward_grants").getList(1, 30, {
      filter: pb.filter("user_id = {:uid}", { uid: userId }),
      sort: "-created",
    });
    return page.items as unknown as RewardGrant[];
  });
}

export interface WalletTransactionInput {
  /** A client-made record id (15 of a-z0-9), so a resent create is recognised. */
  id?: string;
  userId: string;
  amount: number;
  grantType: string;
  reason: string;
  /** The UTC day (YYYY-MM-DD) the reward was earned; the server charges that day's budget. */
  day?: string;
}

export function createWalletTransaction(tx: WalletTransactionInput): Promise<RecordModel> {
  return call(() =>
    backendClient()
      .collection("wallet_transactions")
      .create({
        ...(tx.id === undefined ? {} : { id: tx.id }),
        user_id: tx.userId,
        type: "desktop_reward",
        amount: tx.amount,
        details: {
          grantType: tx.grantType,
          reason: tx.reason,
          platform: "desktop",
          ...(tx.day === undefined ? {} : { day: tx.day }),
        },
      }),
    WRITE_TIMEOUT_MS,
  );
}

/** Every positive wallet amount of the user (all pages, field `amount` only). */
export function listPositiveWalletAmounts(userId: string): Promise<number[]> {
  return call(async () => {
    const pb = backendClient();
    const items = await pb.collection("wallet_transactions").getFullList({
      filter: pb.filter("user_id = {:uid} && amount > 0", { uid: userId }),
      fields: "amount",
    });
    return items.map((item) => Number((item as { amount?: unknown }).amount) || 0);
  });
}

export interface DesktopRewardRecord {
  amount: number;
  created: string;
  details: { grantType?: unknown } | null;
}

/** The user's accepted desktop rewards created at or after `since` ("YYYY-MM-DD HH:MM:SS.mmmZ"). */
export function listDesktopRewardsSince(userId: string, since: string): Promise<DesktopRewardRecord[]> {
  return call(async () => {
    const pb = backendClient();
    const items = await pb.collection("wallet_transactions").getFullList({
      filter: pb.filter("user_id = {:uid} && type = 'desktop_reward' && created >= {:since}", { uid: userId, since }),
      fields: "amount,created,details",
      batch: 1000,
    });
    return items as unknown as DesktopRewardRecord[];
  });
}

/** Number of `discord_accounts` records of the user (the list's total count). */
export function countDiscordAccounts(userId: string): Promise<number> {
  return call(async () => {
    const pb = backendClient();
    const page = await pb
      .collection("discord_accounts")
      .getList(1, 1, { filter: pb.filter("user_id = {:uid}", { uid: userId }) });
    return page.totalItems;
  });
}

export interface NotificationInput {
  user_id: string;
  type: string;
  title_en: string;
  title_ar: string;
  body_en: string;
  body_ar: string;
  is_read: boolean;
  data: Record<string, unknown>;
}

export function createNotification(fields: NotificationInput): Promise<RecordModel> {
  return call(() => backendClient().collection("notifications").create(fields), WRITE_TIMEOUT_MS);
}

export interface IncomingNotification {
  type: string;
  title: string;
  body: string;
  senderUsername: string;
}

/** New `notifications` records addressed to the signed-in user, as they arrive; resolves to
 * the release operation. */
export function subscribeToNotifications(
  userId: string,
  handler: (notification: IncomingNotification) => void,
): Promise<() => Promise<void>> {
  return subscription(() =>
    backendClient()
      .collection("notifications")
      .subscribe("*", (e) => {
        const r = e.record as Record<string, unknown>;
        if (e.action !== "create" || r.user_id !== userId) return;
        const data = (typeof r.data === "object" && r.data !== null ? r.data : {}) as Record<string, unknown>;
        handler({
          type: textOf(r.type),
          title: textOf(r.title_en),
          body: textOf(r.body_en),
          senderUsername: textOf(data.senderUsername),
        });
      }),
  );
}

/** Where the server serves a stored avatar file of a `users` record. */
export function userFileUrl(recordId: string, fileName: string): string {
  return `${hostConfig().apiUrl}/api/files/${USERS_COLLECTION_ID}/${recordId}/${fileName}`;
}
