// The account session: the user record, the guest user, sign-in, registration and refresh.
import {
  authRecord,
  authWithPassword,
  BackendError,
  clearAuth,
  createUser,
  isAuthValid,
  userFileUrl,
  type ServerUser,
} from "./backend";
import { pendingFor } from "./grantOutbox";
import { buildSetting } from "./host";
import { logger } from "./logger";
import { finiteOr0 } from "./values";
import { checkSession, sessionActiveFor } from "./sessionKeeper";
import { adoptLegacy, keyOwner, STORAGE_KEYS } from "./storageKeys";
import { t } from "../i18n/translate";

export { logger, Logger, type LogEntry, type LogLevel } from "./logger";

export interface UserRecord {
  id: string;
  username: string;
  email: string;
  zephiCoins: number;
  lifetimeEarned: number;
  cashbackCoins?: number;
  avatar: string;
  isPlatformAuth: boolean;
  isDesktopRegistered: boolean;
  desktopHwid: string;
  favoriteGames: string[];
  roles: string[];
  authProvider?: string;
}

export const GUEST_ID = "guest";

const DICEBEAR_HOST = buildSetting("VITE_ZEPHION_AVATAR_HOST", "https://api.dicebear.com").replace(/\/+$/, "");

function dicebear(style: string, query: string): string {
  return `${DICEBEAR_HOST}/9.x/${style}/svg?${query}`;
}

export const GUEST_AVATAR = dicebear("bottts-neutral", "seed=ZephiGuest&radius=50&backgroundColor=1e293b");

function nonEmpty(value: unknown): string | undefined {
  return typeof value === "string" && value.trim() !== "" ? value : undefined;
}

/** The avatar URL of a server record (or of nobody). */
export function avatarUrlFor(record?: ServerUser | null): string {
  if (!record) return dicebear("avataaars", "seed=guest");
  const avatar = typeof record.avatar === "string" ? record.avatar.trim() : "";
  if (avatar !== "") {
    if (avatar.startsWith("http://") || avatar.startsWith("https://")) return avatar;
    if (nonEmpty(record.id)) return userFileUrl(record.id as string, avatar);
  }
  const seed = nonEmpty(record.username) ?? nonEmpty(record.name) ?? nonEmpty(record.id) ?? "zephi";
  return dicebear("avataaars", "seed=" + encodeURIComponent(seed));
}

export function fallbackAvatar(url: string | null | undefined, seed = "guest"): string {
  const trimmed = typeof url === "string" ? url.trim() : "";
  if (trimmed !== "" && trimmed !== "/logo.png") return url as string;
  return dicebear("bottts-neutral", "seed=" + encodeURIComponent(seed) + "&radius=50&backgroundColor=1e293b");
}

function randomGroup(length: number): string {
  return Math.random().toString(36).split(".")[1]?.slice(0, length).toUpperCase() ?? "";
}

/** "HWID-XXXXXX-XXXX", created on first need and never changed afterwards. */
export function getDeviceId(): string {
  try {
    const stored = localStorage.getItem(STORAGE_KEYS.deviceId);
    if (stored) return stored;
  } catch {
    // unreadable storage: hand out a fresh id for this call
  }
  const id = `HWID-${randomGroup(6)}-${randomGroup(4)}`;
  try {
    localStorage.setItem(STORAGE_KEYS.deviceId, id);
  } catch {
    // an id that cannot be stored still serves this call
  }
  return id;
}

export function guestUser(): UserRecord {
  return {
    id: GUEST_ID,
    username: "Guest",
    email: "",
    zephiCoins: 0,
    lifetimeEarned: 0,
    avatar: GUEST_AVATAR,
    isPlatformAuth: false,
    isDesktopRegistered: false,
    desktopHwid: getDeviceId(),
    favoriteGames: storedFavorites(GUEST_ID) ?? [],
    roles: ["buyer"],
  };
}

/** An id the server can hold records for: any but the guest's (and none). */
export function isServerUser(userId: string): boolean {
  return userId !== "" && userId !== GUEST_ID;
}

export function isSignedIn(user: UserRecord | null | undefined): boolean {
  return !!user && user.isPlatformAuth && isServerUser(user.id);
}

/** Throws when local storage cannot be written. */
export function saveSession(user: UserRecord): void {
  localStorage.setItem(STORAGE_KEYS.session, JSON.stringify(user));
  logger.info("authStore", "Saved user session", { userId: user.id });
}

function storedLifetime(userId: string): number {
  try {
    return finiteOr0(localStorage.getItem(STORAGE_KEYS.lifetimeEarnedPrefix + userId) ?? 0);
  } catch {
    return 0;
  }
}

function favoritesKey(userId: string): string {
  return STORAGE_KEYS.favoriteGamesPrefix + keyOwner(userId);
}

/** The games the user pinned on this PC; null when none were ever stored for them. */
function storedFavorites(userId: string): string[] | null {
  try {
    const text = localStorage.getItem(favoritesKey(userId));
    if (text === null) return null;
    const list: unknown = JSON.parse(text);
    return Array.isArray(list) ? list.filter((g): g is string => typeof g === "string") : [];
  } catch {
    return null;
  }
}

function writeFavorites(userId: string, list: readonly string[]): void {
  try {
    localStorage.setItem(favoritesKey(userId), JSON.stringify(list));
  } catch {
    // the session copy still holds them for now
  }
}

function roundMilli(value: number): number {
  return Math.round(value * 1000) / 1000;
}

export function toUserRecord(record: ServerUser, provider?: string): UserRecord {
  const id = nonEmpty(record.id) ?? GUEST_ID;
  const email = typeof record.email === "string" ? record.email : "";
  const role = record.role;
  const roles = Array.isArray(role) ? role.map(String) : [nonEmpty(role) ?? "buyer"];
  return {
    id,
    username: nonEmpty(record.username) ?? nonEmpty(record.name) ?? "Player",
    email,
    // What the server holds plus what this PC earned that has not reached it yet.
    zephiCoins: roundMilli(finiteOr0(record.balance) + pendingFor(id)),
    lifetimeEarned: storedLifetime(id),
    cashbackCoins: finiteOr0(record.balance_store_cashback),
    avatar: avatarUrlFor(record),
    isPlatformAuth: true,
    isDesktopRegistered: true,
    desktopHwid: getDeviceId(),
    // The server record has no pins: they are kept per user on this PC.
    favoriteGames: storedFavorites(id) ?? [],
    roles,
    authProvider: provider ?? (email.includes("gmail") ? "google" : "email"),
  };
}

function hasLocalTransactions(): boolean {
  try {
    const key = STORAGE_KEYS.localTransactionsPrefix + GUEST_ID;
    adoptLegacy(STORAGE_KEYS.localTransactions, key);
    const list: unknown = JSON.parse(localStorage.getItem(key) ?? "[]");
    return Array.isArray(list) && list.length > 0;
  } catch {
    return false;
  }
}

export function getCurrentUser(): UserRecord {
  try {
    const record = authRecord();
    if (isAuthValid() && record) return toUserRecord(record);
    const raw = localStorage.getItem(STORAGE_KEYS.session);
    if (raw != null) {
      const stored: unknown = JSON.parse(raw);
      if (!stored || typeof stored !== "object") throw new Error("stored session is not a record");
      const user = stored as UserRecord;
      if (isSignedIn(user)) {
        // The server no longer takes this session (expired or revoked): the user stays who they
        // were until they sign in again or out, with the server's last record where it is held.
        const held = authRecord();
        if (held && held.id === user.id) return toUserRecord(held, user.authProvider);
        const favoriteGames = storedFavorites(user.id);
        return favoriteGames ? { ...user, favoriteGames } : user;
      }
      if (!user.isPlatformAuth) {
        if (user.id !== GUEST_ID) return user;
        // A guest keeps a balance only while the local history shows how it was earned.
        if (!hasLocalTransactions()) {
          user.zephiCoins = 0;
          user.lifetimeEarned = 0;
        } else {
          // The ledger's total is the guest's own, whoever used the app in between.
          user.lifetimeEarned = Math.max(finiteOr0(user.lifetimeEarned), storedLifetime(GUEST_ID));
        }
        const avatar = typeof user.avatar === "string" ? user.avatar : "";
        if (avatar.trim() === "" || avatar === "/logo.png" || avatar.includes("seed=guest")) user.avatar = GUEST_AVATAR;
        const favoriteGames = storedFavorites(GUEST_ID);
        if (favoriteGames) user.favoriteGames = favoriteGames;
        // Every read of the guest comes here: only a copy that changed is written (and logged).
        if (JSON.stringify(user) !== raw) saveSession(user);
        return user;
      }
    }
  } catch (err) {
    logger.warn("authStore", "Failed to read session", { err: String(err) });
  }
  return guestUser();
}

export function signOut(): UserRecord {
  clearAuth();
  const guest = { ...guestUser(), desktopHwid: getDeviceId() };
  saveSession(guest);
  return guest;
}

/** Signed in, but the server no longer accepts the session: earnings wait for a new sign-in. */
export function sessionLapsed(user: UserRecord): boolean {
  return isSignedIn(user) && !sessionActiveFor(user.id);
}

export async function refreshSession(): Promise<UserRecord> {
  if (!authRecord()) return getCurrentUser();
  // A refused token is never answered with a record anyone may read: that would look signed in
  // while every grant is turned down.
  if ((await checkSession()) === "valid") {
    const record = authRecord();
    if (record) {
      const user = toUserRecord(record);
      saveSession(user);
      return user;
    }
  }
  return getCurrentUser();
}

export async function loginWithPassword(identity: string, password: string): Promise<UserRecord> {
  const id = identity.trim();
  if (id === "" || password === "") throw new Error("Please enter both your email/username and password.");
  try {
    const { record } = await authWithPassword(id, password);
    const user = toUserRecord(record, "email");
    saveSession(user);
    return user;
  } catch (err) {
    throw new Error(describeAuthError(err));
  }
}

export async function registerAccount(username: string, email: string, password: string): Promise<UserRecord> {
  const name = username.trim();
  const mail = email.trim().toLowerCase();
  if (name.length < 3) throw new Error(t("errors.usernameShort"));
  if (mail === "" || !mail.includes("@")) throw new Error(t("errors.emailInvalid"));
  if (password.length < 8) throw new Error(t("errors.passwordShort"));
  try {
    await createUser({ username: name, email: mail, password, passwordConfirm: password, name });
    return await loginWithPassword(mail, password);
  } catch (err) {
    throw new Error(describeAuthError(err));
  }
}

export function toggleFavoriteGame(user: UserRecord, gameId: string): UserRecord {
  const current = Array.isArray(user.favoriteGames) ? user.favoriteGames : [];
  const favoriteGames = current.includes(gameId) ? current.filter((g) => g !== gameId) : [...current, gameId];
  const next = { ...user, favoriteGames };
  writeFavorites(user.id, favoriteGames);
  saveSession(next);
  return next;
}

interface ErrorShape {
  status?: unknown;
  message?: unknown;
  response?: { message?: unknown; data?: unknown };
}

function fieldMessage(data: Record<string, unknown>, field: string): string | undefined {
  const entry = data[field];
  if (!entry) return undefined;
  if (typeof entry === "object" && typeof (entry as { message?: unknown }).message === "string")
    return (entry as { message: string }).message;
  return typeof entry === "string" ? entry : "";
}

/** One user-facing sentence for a failed sign-in or registration. */
export function describeAuthError(err: unknown): string {
  if (err === null || err === undefined) return t("errors.unexpected");
  const e: ErrorShape = typeof err === "object" ? (err as ErrorShape) : { message: err };
  let msg = "";
  let data: Record<string, unknown> = {};
  if (err instanceof BackendError) {
    msg = err.serverMessage ?? err.message;
    data = err.data;
  } else {
    const responseMessage = e.response?.message;
    msg =
      typeof responseMessage === "string" && responseMessage !== ""
        ? responseMessage
        : typeof e.message === "string"
          ? e.message
          : "";
    if (e.response?.data && typeof e.response.data === "object") data = e.response.data as Record<string, unknown>;
  }
  const email = fieldMessage(data, "email");
  if (email !== undefined) return t("errors.emailField", { message: email });
  const username = fieldMessage(data, "username");
  if (username !== undefined) return t("errors.usernameField", { message: username });
  const password = fieldMessage(data, "password");
  if (password !== undefined) return t("errors.passwordField", { message: password });
  if (msg.includes("Failed to authenticate") || msg.includes("Invalid credentials"))
    return t("errors.invalidCredentials");
  if (e.status === 0 || msg.includes("Failed to fetch") || msg.includes("NetworkError"))
    return t("errors.noServer");
  return msg !== "" ? msg : t("errors.verifyDetails");
}
