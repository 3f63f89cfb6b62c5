// The account state the app shell holds: the live user record, its boot sequence, the
// realtime subscription to the signed-in user's record and the handlers the screens call.
import { adoptAuthRecord, authRecord, subscribeToUser } from "./backend";
import { startDayClock } from "./dayClock";
import { flushOutbox, sendsSettled, startOutboxRetries } from "./grantOutbox";
import { fetchLifetimeEarned as ledgerLifetime } from "./ledger";
import { logger } from "./logger";
import { adoptAccountChoice, startPublicStatsSync } from "./publicStats";
import { loadQuestState } from "./quests";
import {
  getCurrentUser,
  getDeviceId,
  isServerUser,
  isSignedIn,
  refreshSession,
  saveSession,
  sessionLapsed,
  signOut,
  toUserRecord,
  type UserRecord,
} from "./session";
import { startSessionKeeper } from "./sessionKeeper";
import { emit, listen } from "./events";
import { STORAGE_KEYS } from "./storageKeys";
import { applyTheme, readThemePreference } from "./theme";

export interface AccountSnapshot {
  user: UserRecord;
  isOnboardingOpen: boolean;
  /** Signed in, but the server no longer accepts the session: "Sign in again". */
  sessionLapsed: boolean;
  /** The boot steps have run: until then, whether the onboarding opens is not known. */
  booted: boolean;
}

export interface AccountOptions {
  fetchLifetimeEarned?: (userId: string) => Promise<number>;
  /** How often the session keeper looks at the token (tests make it short). */
  sessionCheckMs?: number;
  /** The page address whose query may ask for the onboarding; defaults to the window's. */
  location?: string;
}

export interface AccountState {
  getSnapshot(): AccountSnapshot;
  subscribe(listener: () => void): () => void;
  readonly user: UserRecord;
  readonly isOnboardingOpen: boolean;
  readonly sessionLapsed: boolean;
  setUser(next: UserRecord | ((current: UserRecord) => UserRecord)): void;
  handleOnboardingComplete(user: UserRecord): void;
  handleAuthSuccess(user: UserRecord): Promise<void>;
  handleLogout(): void;
  /** Runs the boot sequence once; the returned function ends listeners and the subscription. */
  start(): () => void;
}

function wantsOnboarding(location: string | undefined): boolean {
  try {
    const href = location ?? (typeof window !== "undefined" ? window.location.href : "");
    if (href && new URL(href, "http://localhost").searchParams.has("onboarding")) return true;
  } catch {
    // an unparsable address asks for nothing
  }
  try {
    return localStorage.getItem(STORAGE_KEYS.onboarded) === null;
  } catch {
    return true;
  }
}

export function createAccountState(options: AccountOptions = {}): AccountState {
  const fetchLifetime = options.fetchLifetimeEarned ?? ledgerLifetime;
  const initial = getCurrentUser();
  let snapshot: AccountSnapshot = { user: initial, isOnboardingOpen: false, sessionLapsed: sessionLapsed(initial), booted: false };
  const listeners = new Set<() => void>();

  // The realtime subscription follows the current user: key = the id it was made for.
  let liveKey: string | null = null;
  let release: (() => Promise<void>) | null = null;
  let generation = 0;
  let stopped = false;

  const publish = (next: Partial<AccountSnapshot>) => {
    const previousId = snapshot.user.id;
    snapshot = { ...snapshot, ...next };
    snapshot.sessionLapsed = sessionLapsed(snapshot.user);
    syncSubscription();
    for (const listener of [...listeners]) listener();
    // Quests and clip counts are per user: every quest view takes the new user's day.
    if (snapshot.user.id !== previousId) {
      try {
        emit("zephi_quests_updated", loadQuestState(snapshot.user.id));
      } catch {
        // unreadable storage: the views keep what they show
      }
    }
  };

  const dropSubscription = () => {
    generation += 1;
    liveKey = null;
    const old = release;
    release = null;
    old?.().catch(() => {});
  };

  const syncSubscription = () => {
    if (stopped) return;
    const user = snapshot.user;
    const wanted = isSignedIn(user) ? user.id : null;
    if (wanted === liveKey) return;
    dropSubscription();
    if (!wanted) return;
    liveKey = wanted;
    const mine = generation;
    subscribeToUser(wanted, (event) => {
      if (mine !== generation || event.action !== "update" || !event.record) return;
      const record = event.record;
      // While a grant of this user is on its way nobody knows whether this balance holds it:
      // counted with the outbox it could show twice and then fall. Taken once they are back.
      void sendsSettled(wanted).then(() => {
        if (mine !== generation) return;
        adoptAuthRecord(record);
        const held = authRecord();
        const next = held && held.id === record.id ? getCurrentUser() : toUserRecord(record);
        if (next.id !== wanted) return;
        publish({ user: next });
        try {
          saveSession(next);
        } catch {
          // the live copy stays current even when storage refuses it
        }
      });
    })
      .then((unsubscribe) => {
        if (mine === generation) release = unsubscribe;
        else unsubscribe().catch(() => {});
      })
      .catch(() => {});
  };

  const loadLifetime = (userId: string) => {
    fetchLifetime(userId)
      .then((lifetimeEarned) => {
        if (snapshot.user.id === userId) publish({ user: { ...snapshot.user, lifetimeEarned } });
      })
      .catch(() => {});
  };

  const adoptRefreshed = (user: UserRecord) => {
    publish({ user });
    if (isSignedIn(user)) {
      adoptAccountChoice(user.id);
      flushOutbox(user.id).catch(() => {});
    }
    if (isServerUser(user.id)) loadLifetime(user.id);
  };

  let booted = false;

  const state: AccountState = {
    getSnapshot: () => snapshot,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    get user() {
      return snapshot.user;
    },
    get isOnboardingOpen() {
      return snapshot.isOnboardingOpen;
    },
    get sessionLapsed() {
      return snapshot.sessionLapsed;
    },
    setUser(next) {
      publish({ user: typeof next === "function" ? next(snapshot.user) : next });
    },
    handleOnboardingComplete(user) {
      publish({ user });
      saveSession(user);
      localStorage.setItem(STORAGE_KEYS.onboarded, "true");
      publish({ isOnboardingOpen: false });
    },
    async handleAuthSuccess(user) {
      publish({ user });
      saveSession(user);
      adoptRefreshed(await refreshSession());
    },
    handleLogout() {
      publish({ user: signOut() });
    },
    start() {
      // Boot steps run once; listeners belong to each start, so a remount starts them again.
      stopped = false;
      if (!booted) {
        booted = true;
        applyTheme(readThemePreference());
        refreshSession()
          .then(adoptRefreshed)
          .catch(() => {});
        logger.info("app", "Zephion Desktop booted", {
          hwid: snapshot.user.desktopHwid || getDeviceId(),
          auth: snapshot.user.isPlatformAuth,
        });
        publish({ isOnboardingOpen: wantsOnboarding(options.location) || snapshot.isOnboardingOpen, booted: true });
      }
      const stopGrants = listen("zephi_reward_granted", (detail) => {
        publish({ user: { ...snapshot.user, zephiCoins: detail.nextCoins, lifetimeEarned: detail.nextLifetime } });
      });
      syncSubscription();
      const signedInId = () => (isSignedIn(snapshot.user) ? snapshot.user.id : null);
      const stopRetries = startOutboxRetries(signedInId);
      const stopPublicStats = startPublicStatsSync(signedInId);
      const stopKeeper = startSessionKeeper({
        checkMs: options.sessionCheckMs,
        onRenewed: () => {
          const user = getCurrentUser();
          if (!isSignedIn(user) || user.id !== snapshot.user.id) return;
          publish({ user });
          flushOutbox(user.id).catch(() => {});
        },
      });
      const stopSessionChanges = listen("zephi_session_changed", () => publish({}));
      const stopDayClock = startDayClock();
      let ended = false;
      return () => {
        if (ended) return;
        ended = true;
        stopped = true;
        stopGrants();
        stopRetries();
        stopPublicStats();
        stopKeeper();
        stopSessionChanges();
        stopDayClock();
        dropSubscription();
      };
    },
  };
  return state;
}
