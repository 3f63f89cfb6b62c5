import { useCallback, useEffect, useState } from "react";
import { onNotificationClicked } from "../../core/notifications";
import type { UserRecord } from "../../core/session";
import { ResizeHandles } from "../shared/chrome/ResizeHandles";
import { TitleBar } from "../shared/chrome/TitleBar";
import { TabView } from "./TabView";
import type { Account } from "../../hooks/useAccount";
import { ModalHost, type ModalFlags } from "./ModalHost";
import {
  activeTab,
  canGoBack,
  canGoForward,
  initialHistory,
  navigate,
  stepBack,
  stepForward,
  type TabId,
} from "../shared/navigationHistory";
import { RightPanel } from "./RightPanel";
import { SideNav } from "./SideNav";

export interface MainViewProps {
  account: Account;
  modals: ModalFlags;
  updateModals: (patch: Partial<ModalFlags>) => void;
}

export function MainView({ account, modals, updateModals }: MainViewProps) {
  const [history, setHistory] = useState(initialHistory);
  const tab = activeTab(history);
  const go = useCallback((t: TabId) => setHistory((h) => navigate(h, t)), []);
  const openQuests = useCallback(() => go("quests"), [go]);
  useEffect(
    () =>
      onNotificationClicked((screen) => {
        if (screen === "friends") updateModals({ friendsOpen: true });
        else go(screen);
      }),
    [go, updateModals],
  );
  const openSponsor = useCallback(() => updateModals({ sponsorOpen: true }), [updateModals]);
  const openSignIn = useCallback(() => updateModals({ signInOpen: true }), [updateModals]);
  const user: UserRecord = account.user;

  return (
    <div className="zc-main-view" data-main-view>
      <ResizeHandles />
      <TitleBar
        user={user}
        activeTab={tab}
        canGoBack={canGoBack(history)}
        canGoForward={canGoForward(history)}
        onBack={() => setHistory(stepBack)}
        onForward={() => setHistory(stepForward)}
        onOpenQuests={openQuests}
        sessionLapsed={account.sessionLapsed}
        onSignIn={openSignIn}
      />
      <div className="zc-main-row">
        <SideNav
          activeTab={tab}
          onNavigate={go}
          onOpenSettings={() => updateModals({ settingsTab: "appearance", settingsOpen: true })}
          user={user}
          onSignIn={openSignIn}
          onViewProfile={() => updateModals({ settingsTab: "profile", settingsOpen: true })}
          onAddFriend={() => updateModals({ friendsOpen: true })}
          onSignOut={account.handleLogout}
        />
        <main className="zc-content">
          <TabView
            tab={tab}
            user={user}
            onSponsorRequest={openSponsor}
            onSignInRequest={openSignIn}
            onUserChange={account.setUser}
            sessionLapsed={account.sessionLapsed}
          />
        </main>
        <RightPanel user={user} onSponsorRequest={openSponsor} onOpenQuests={openQuests} />
      </div>
      <ModalHost
        flags={modals}
        update={updateModals}
        onSignInSuccess={account.handleAuthSuccess}
      />
    </div>
  );
}
