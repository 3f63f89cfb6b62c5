import { useCallback, useEffect, useState } from "react";
import { followHostSettings } from "../../core/hostSettings";
import { startDesktopNotifications } from "../../core/notifications";
import { loadQuestState } from "../../core/quests";
import { startGameWatcher } from "../../core/play";
import { startMotionGate } from "../../core/motion";
import { listen } from "../../core/events";
import { readSetting } from "../../core/settings";
import { Onboarding } from "../onboarding/Onboarding";
import { MainView } from "./MainView";
import { closedModals, type ModalFlags } from "./ModalHost";
import { isOverlayHotkey } from "./overlayHotkey";
import { useAccountState } from "../../hooks/useAccount";
import { useDocumentLanguage } from "../../hooks/useLanguage";

const overlayEnabled = () => readSetting("overlay_enabled");

/** Root of the UI: onboarding or the main view, the game watcher, and the overlay hotkey. */
export function AppShell() {
  const account = useAccountState();
  // A language switch redraws the whole tree, so every text is read again from its catalogue.
  useDocumentLanguage();
  // The account state decides onboarding when it boots (in its effect); drawing nothing until
  // then keeps the main view from flashing up under a first-run onboarding.
  const booted = account.booted;
  const [modals, setModals] = useState<ModalFlags>(closedModals);
  const updateModals = useCallback((patch: Partial<ModalFlags>) => setModals((m) => ({ ...m, ...patch })), []);

  // One watcher per user id; the returned stop ends the old one before the next starts.
  const userId = account.user.id;
  useEffect(() => startGameWatcher(userId), [userId]);
  // The entry is written only once the user has made the choice in the onboarding.
  const onboarding = !booted || account.isOnboardingOpen;
  useEffect(() => (onboarding ? undefined : followHostSettings()), [onboarding]);
  useEffect(() => (onboarding ? undefined : startDesktopNotifications(userId, loadQuestState())), [onboarding, userId]);
  // "Performance mode" holds the window's own animations still for a whole play session.
  useEffect(() => startMotionGate({ pauseWhilePlaying: () => readSetting("performance_mode") === true }), []);

  useEffect(() => {
    const flip = () => setModals((m) => ({ ...m, overlayVisible: !m.overlayVisible }));
    const onKey = (e: KeyboardEvent) => {
      // Read at each press so a settings change applies at once.
      if (!isOverlayHotkey(e, overlayEnabled())) return;
      e.preventDefault();
      flip();
    };
    window.addEventListener("keydown", onKey);
    const offToggle = listen("zephi_toggle_overlay", () => {
      if (overlayEnabled() === true) flip();
    });
    return () => {
      window.removeEventListener("keydown", onKey);
      offToggle();
    };
  }, []);

  if (!booted) return null;
  if (account.isOnboardingOpen) {
    return <Onboarding user={account.user} onComplete={account.handleOnboardingComplete} />;
  }
  return <MainView account={account} modals={modals} updateModals={updateModals} />;
}
