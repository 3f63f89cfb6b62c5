// Linked sign-in providers of the account, and the friends list with its server requests.
import {
  countDiscordAccounts,
  createNotification,
  getUsersByIds,
  listExternalAuths,
  searchUsersByName,
  type ServerUser,
} from "./backend";
import { buildSetting } from "./host";
import { avatarUrlFor, getCurrentUser, GUEST_ID, isServerUser, isSignedIn, type UserRecord } from "./session";
import { STORAGE_KEYS } from "./storageKeys";
import { t } from "../i18n/translate";

export interface LinkedAccounts {
  google: boolean;
  discord: boolean;
}

/** What a player shows of their play while their public stats are on. */
export interface PlayerStats {
  /** Credited play time, in minutes. */
  playMinutes: number;
  questsCompleted: number;
  zcEarned: number;
}

export interface PlayerEntry {
  id: string;
  username: string;
  avatar: string;
  status: "online";
  /** Only as the server last sent them; never kept on this PC, so turning them off hides them. */
  stats?: PlayerStats;
}

export interface FriendRequestResult {
  success: boolean;
  message: string;
}

const CONSUMER_MAIL_DOMAIN = buildSetting("VITE_ZEPHION_CONSUMER_MAIL_DOMAIN", "gmail.com").toLowerCase();

export async function detectLinkedAccounts(userId: string): Promise<LinkedAccounts> {
  const flags: LinkedAccounts = { google: false, discord: false };
  if (!isServerUser(userId)) return flags;
  try {
    for (const link of await listExternalAuths(userId)) {
      const provider = String(link.provider ?? "").toLowerCase();
      if (provider.includes("google")) flags.google = true;
      if (provider.includes("discord")) flags.discord = true;
    }
  } catch {
    // unknown links leave the flags as they are
  }
  if (!flags.discord) {
    try {
      if ((await countDiscordAccounts(userId)) > 0) flags.discord = true;
    } catch {
      // as above
    }
  }
  const user = getCurrentUser();
  const email = (user.email ?? "").toLowerCase();
  if (user.authProvider === "google" || email.endsWith("@" + CONSUMER_MAIL_DOMAIN)) flags.google = true;
  if (user.authProvider === "discord") flags.discord = true;
  return flags;
}

/** Up to 8 newest accounts whose username contains the query; never the caller's own. */
export async function searchUsers(query: string, ownUserId: string): Promise<PlayerEntry[]> {
  const q = query.trim();
  if (q.length < 2) return [];
  try {
    const exclude = isServerUser(ownUserId) ? ownUserId : undefined;
    return (await searchUsersByName(q, exclude)).map(toPlayerEntry);
  } catch {
    return [];
  }
}

function count(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) && value >= 0 ? value : undefined;
}

/** The player's figures when the server sent all three. */
function statsOf(record: ServerUser): PlayerStats | undefined {
  const playMinutes = count(record.play_minutes);
  const questsCompleted = count(record.quests_completed);
  const zcEarned = count(record.zc_earned);
  if (playMinutes === undefined || questsCompleted === undefined || zcEarned === undefined) return undefined;
  return { playMinutes, questsCompleted, zcEarned };
}

function toPlayerEntry(record: ServerUser): PlayerEntry {
  const stats = statsOf(record);
  return {
    id: String(record.id ?? ""),
    username:
      (typeof record.username === "string" && record.username) ||
      (typeof record.name === "string" && record.name) ||
      "Gamer",
    avatar: avatarUrlFor(record),
    status: "online" as const,
    ...(stats ? { stats } : {}),
  };
}

const FRIENDS_PER_READ = 50;

/**
 * The friends list with each friend's name, avatar and figures as the server has them now; a
 * friend the server no longer has, or a list it cannot be asked for, stays as kept.
 */
export async function refreshFriends(userId: string): Promise<PlayerEntry[]> {
  const list = loadFriends(userId);
  const fresh = new Map<string, PlayerEntry>();
  for (let i = 0; i < list.length; i += FRIENDS_PER_READ) {
    try {
      const records = await getUsersByIds(list.slice(i, i + FRIENDS_PER_READ).map((entry) => entry.id));
      for (const record of records) fresh.set(String(record.id ?? ""), toPlayerEntry(record));
    } catch {
      // this part of the list shows what was kept
    }
  }
  return list.map((entry) => fresh.get(entry.id) ?? entry);
}

function friendsKey(userId: string): string {
  return STORAGE_KEYS.friendsPrefix + userId;
}

function isPlayerEntry(value: unknown): value is PlayerEntry {
  return !!value && typeof value === "object" && typeof (value as PlayerEntry).id === "string";
}

export function loadFriends(userId: string): PlayerEntry[] {
  if (!userId) return [];
  try {
    const list: unknown = JSON.parse(localStorage.getItem(friendsKey(userId)) ?? "[]");
    return Array.isArray(list) ? list.filter(isPlayerEntry) : [];
  } catch {
    return [];
  }
}

function storeFriends(userId: string, list: PlayerEntry[]): void {
  const kept = list.map(({ id, username, avatar, status }) => ({ id, username, avatar, status }));
  localStorage.setItem(friendsKey(userId), JSON.stringify(kept));
}

export function removeFriend(userId: string, friendId: string): PlayerEntry[] {
  const next = loadFriends(userId).filter((entry) => entry.id !== friendId);
  try {
    storeFriends(userId, next);
  } catch {
    // the returned list still shows the removal
  }
  return next;
}

export async function sendFriendRequest(sender: UserRecord, target: PlayerEntry): Promise<FriendRequestResult> {
  try {
    if (isSignedIn(sender)) {
      await createNotification({
        user_id: target.id,
        type: "friend_request",
        title_en: "New Friend Request",
        title_ar: "طلب صداقة جديد",
        body_en: sender.username + " sent you a friend request from Zephion Desktop.",
        body_ar: "أرسل لك " + sender.username + " طلب صداقة من تطبيق سطح المكتب.",
        is_read: false,
        data: { senderId: sender.id, senderUsername: sender.username, type: "friend_request" },
      });
    }
  } catch (err) {
    const message = err instanceof Error ? err.message : "";
    return { success: false, message: message || t("friends.requestFailed") };
  }
  const ownerId = sender.id || GUEST_ID;
  const list = loadFriends(ownerId);
  if (!list.some((entry) => entry.id === target.id)) {
    list.push(target);
    try {
      storeFriends(ownerId, list);
    } catch {
      // the request went out; only the local list could not be kept
    }
  }
  return { success: true, message: t("friends.requestSent", { name: target.username }) };
}
