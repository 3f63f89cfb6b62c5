// Desktop notifications, each behind its switch in the settings: a quest done (or a win ready
// to claim), one summary of ZC per play session, the streak waiting in the evening. The host
// shows them through the desktop's notification service; a click opens the screen concerned.
import { subscribeToNotifications, type IncomingNotification } from "./backend";
import { utcDateOf } from "./days";
import { listen } from "./events";
import { hostBridge, type Unlisten } from "./host";
import type { PlaySessionRecord } from "./play";
import { loadStreak, QUEST_KEYS, type QuestKey, type QuestState } from "./quests";
import { isServerUser } from "./session";
import { type BooleanSetting, readSetting } from "./settings";
import { STORAGE_KEYS } from "./storageKeys";
import { t } from "../i18n/translate";

export type NotificationScreen = "quests" | "rewards" | "home" | "friends";

export interface DesktopNotice {
  title: string;
  body: string;
  screen: NotificationScreen;
}

/** The hour (local time) from which an unclaimed streak is worth a reminder. */
export const STREAK_REMINDER_HOUR = 18;
const STREAK_CHECK_MS = 30 * 60 * 1000;
const REMINDED_PREFIX = STORAGE_KEYS.streakRemindedPrefix;

/** Sends one notice if its switch is on; true when it went to the host. */
export async function notify(setting: BooleanSetting, notice: DesktopNotice): Promise<boolean> {
  if (readSetting(setting) !== true) return false;
  const host = hostBridge();
  if (!host) return false;
  try {
    await host.invoke("plugin:notification|notify", {
      ...notice,
      sound: readSetting("notify_sound") === true,
    });
    return true;
  } catch {
    return false;
  }
}

/** The quests that a new state has done (or made claimable) beyond the previous one. */
export function newlyDone(before: QuestState | undefined, after: QuestState): DesktopNotice[] {
  const sameDay = before !== undefined && before.date === after.date;
  const notices: DesktopNotice[] = [];
  for (const key of QUEST_KEYS) {
    const was = sameDay && (before[key] === true || (key === "winMatch" && before.winMatchReady === true));
    if (was) continue;
    if (after[key] === true) {
      notices.push({ title: t("notify.questCompleted"), body: t("notify.questCredited", { quest: questName(key) }), screen: "quests" });
    } else if (key === "winMatch" && after.winMatchReady === true) {
      notices.push({ title: t("notify.questCompleted"), body: t("notify.questReady", { quest: questName(key) }), screen: "quests" });
    }
  }
  return notices;
}

function questName(key: QuestKey): string {
  return t(`notify.quest.${key}`);
}

/** One line for a finished session, or nothing when it earned nothing. */
export function sessionSummary(session: PlaySessionRecord): DesktopNotice | undefined {
  const earned = Math.round(session.coinsEarned * 100) / 100;
  if (!(earned > 0)) return undefined;
  const minutes = Math.max(1, Math.round(session.minutesPlayed));
  return {
    title: t("notify.zcEarned"),
    body: t("notify.zcEarnedBody", { amount: earned.toFixed(2), minutes: String(minutes), game: session.gameName }),
    screen: "rewards",
  };
}

/** Whether the evening reminder is due now for a user who has not claimed today. */
export function streakReminderDue(now: Date, canClaimToday: boolean, remindedOn: string | null): boolean {
  const today = utcDateOf(now);
  return canClaimToday && now.getHours() >= STREAK_REMINDER_HOUR && remindedOn !== today;
}

async function checkStreak(userId: string): Promise<void> {
  const key = REMINDED_PREFIX + userId;
  const status = await loadStreak(userId);
  const now = new Date();
  if (!streakReminderDue(now, status.canClaimToday, localStorage.getItem(key))) return;
  const sent = await notify("notify_streak", {
    title: t("notify.streakTitle"),
    body: t("notify.streakBody", { day: String(status.streakCount) }),
    screen: "rewards",
  });
  if (sent) localStorage.setItem(key, utcDateOf(now));
}

/** The desktop line for a friend request that reached the user's account. */
export function friendRequestNotice(incoming: IncomingNotification): DesktopNotice | undefined {
  if (incoming.type !== "friend_request") return undefined;
  const who = incoming.senderUsername.trim();
  return {
    title: incoming.title.trim() || t("notify.friendTitle"),
    body: who ? t("notify.friendBody", { name: who }) : incoming.body,
    screen: "friends",
  };
}

function watchFriendRequests(userId: string): () => void {
  let release: (() => Promise<void>) | undefined;
  let stopped = false;
  subscribeToNotifications(userId, (incoming) => {
    const notice = friendRequestNotice(incoming);
    if (notice) void notify("notify_friend_request", notice);
  })
    .then((un) => {
      if (stopped) un().catch(() => undefined);
      else release = un;
    })
    .catch(() => undefined);
  return () => {
    stopped = true;
    release?.().catch(() => undefined);
  };
}

/** Watches the bus (and, for an account, its incoming friend requests) for what deserves a
 * notification; returns the stop. */
export function startDesktopNotifications(userId: string, lastQuests?: QuestState): () => void {
  let quests = lastQuests;
  const offQuests = listen("zephi_quests_updated", (state) => {
    for (const notice of newlyDone(quests, state)) void notify("notify_quest_complete", notice);
    quests = { ...state };
  });
  const offSession = listen("zephi_session_stopped", (session) => {
    const notice = sessionSummary(session);
    if (notice) void notify("notify_zc_earned", notice);
  });
  void checkStreak(userId);
  const timer = setInterval(() => void checkStreak(userId), STREAK_CHECK_MS);
  const offFriends = isServerUser(userId) ? watchFriendRequests(userId) : () => undefined;
  return () => {
    offQuests();
    offSession();
    offFriends();
    clearInterval(timer);
  };
}

/** Runs `open` with the screen of each notification the user clicks. */
export function onNotificationClicked(open: (screen: NotificationScreen) => void): () => void {
  const host = hostBridge();
  if (!host) return () => undefined;
  let stop: Unlisten | undefined;
  let stopped = false;
  void host
    .listen("zephi_notification_clicked", (event) => {
      const payload = event.payload as { screen?: unknown } | null;
      const screen = payload?.screen;
      if (screen === "quests" || screen === "rewards" || screen === "home" || screen === "friends") open(screen);
    })
    .then((un) => {
      if (stopped) un();
      else stop = un;
    })
    .catch(() => undefined);
  return () => {
    stopped = true;
    stop?.();
  };
}
