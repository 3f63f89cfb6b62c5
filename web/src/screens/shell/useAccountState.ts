// The shell's live account: boots the session once, follows grants and realtime updates,
// and offers the handlers the screens call. State lives here; the logic is the core's.
import { useCallback, useEffect, useRef, useState } from "react";
import { subscribeToUser } from "../../core/backend";
import { fetchLifetimeEarned } from "../../core/ledger";
import { applyTheme, listen, readThemePreference, STORAGE_KEYS } from "../../core/settings";
import {
  getCurrentUser,
  logger,
  refreshSession,
  saveSession,
  signOut,
  toUserRecord,
  GUEST_ID,
  type UserRecord,
} from "../../core/session";

export interface AccountState {
  user: UserRecord;
  setUser: (user: UserRecord) => void;
  isOnboardingOpen: boolean;
  handleRewardClaimed: (amount: number) => void;
  handleOnboardingComplete: (user: UserRecord) => void;
  handleAuthSuccess: (user: UserRecord) => void;
  handleLogout: () => void;
}

function onboardingWanted(): boolean {
  try {
    if (new URLSearchParams(window.location.search).has("onboarding")) return true;
    return localStorage.getItem(STORAGE_KEYS.onboarded) === null;
  } catch {
    return true;
  }
}

function trySave(user: UserRecord): void {
  try {
    saveSession(user);
  } catch {
    // storage full or refused: the in-memory record still drives the screens
  }
}

export function useAccountState(): AccountState {
  const [user, setUserState] = useState<UserRecord>(() => getCurrentUser());
  const [isOnboardingOpen, setOnboardingOpen] = useState<boolean>(() => onboardingWanted());
  const booted = useRef(false);
  // Each refresh bumps this, so a slow lifetime fetch cannot land on a newer user.
  const refreshSeq = useRef(0);

  const adoptRefreshed = useCallback((next: UserRecord) => {
    const seq = ++refreshSeq.current;
    setUserState(next);
    if (next.id === GUEST_ID) return;
    void fetchLifetimeEarned(next.id).then((lifetime) => {
      if (seq !== refreshSeq.current) return;
      setUserState((u) => (u.id === next.id ? { ...u, lifetimeEarned: lifetime } : u));
    });
  }, []);

  const refresh = useCallback(() => {
    void refreshSession().then(adoptRefreshed, () => undefined);
  }, [adoptRefreshed]);

  useEffect(() => {
    if (booted.current) return;
    booted.current = true;
    applyTheme(readThemePreference());
    refresh();
    const initial = getCurrentUser();
    logger.info("app", "Zephion Desktop booted", { hwid: initial.desktopHwid, auth: initial.isPlatformAuth });
  }, [refresh]);

  useEffect(
    () =>
      listen("zephi_reward_granted", (detail) => {
        if (!detail) return;
        setUserState((u) => ({ ...u, zephiCoins: detail.nextCoins, lifetimeEarned: detail.nextLifetime }));
      }),
    [],
  );

  // Realtime copy of a signed-in account.
  const liveId = user.isPlatformAuth && user.id !== GUEST_ID ? user.id : null;
  useEffect(() => {
    if (!liveId) return;
    let release: (() => Promise<void>) | null = null;
    let gone = false;
    subscribeToUser(liveId, (event) => {
      if (gone || event.action !== "update" || !event.record) return;
      const next = toUserRecord(event.record);
      setUserState(next);
      trySave(next);
    }).then(
      (r) => {
        if (gone) void r().catch(() => undefined);
        else release = r;
      },
      () => undefined,
    );
    return () => {
      gone = true;
      if (release) void release().catch(() => undefined);
    };
  }, [liveId]);

  const setUser = useCallback((next: UserRecord) => setUserState(next), []);

  const handleOnboardingComplete = useCallback((next: UserRecord) => {
    setUserState(next);
    trySave(next);
    try {
      localStorage.setItem(STORAGE_KEYS.onboarded, "true");
    } catch {
      // the onboarding shows again next start; this run still moves on
    }
    setOnboardingOpen(false);
  }, []);

  const handleAuthSuccess = useCallback(
    (next: UserRecord) => {
      setUserState(next);
      trySave(next);
      refresh();
    },
    [refresh],
  );

  const handleLogout = useCallback(() => {
    refreshSeq.current++;
    setUserState(signOut());
  }, []);

  // The claim's own grant event already carried the new totals: nothing to credit here.
  const handleRewardClaimed = useCallback((_amount: number) => undefined, []);

  return {
    user,
    setUser,
    isOnboardingOpen,
    handleRewardClaimed,
    handleOnboardingComplete,
    handleAuthSuccess,
    handleLogout,
  };
}
