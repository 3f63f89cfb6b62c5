import type { UserRecord } from "../../core/session";
import { GamesTab } from "../games/GamesTab";
import { HomeDashboard } from "../home/HomeDashboard";
import type { TabId } from "../shared/navigationHistory";
import { QuestsPage } from "../quests/QuestsPage";
import { RewardsPage } from "../rewards/RewardsPage";
import { TabPlaceholder } from "./TabPlaceholder";

export interface TabViewProps {
  tab: TabId;
  user: UserRecord;
  onSponsorRequest: () => void;
  onSignInRequest: () => void;
  /** Replaces the shell's current user record (favourites). */
  onUserChange?: (next: (current: UserRecord) => UserRecord) => void;
  /** The server no longer accepts the session (home shows "Sign in again"). */
  sessionLapsed?: boolean;
}

const ignoreUserChange = () => undefined;

/** Exactly one main tab at a time; each screen takes its place here as it is built. */
export function TabView({ tab, user, onSponsorRequest, onSignInRequest, onUserChange, sessionLapsed }: TabViewProps) {
  if (tab === "home") {
    return (
      <HomeDashboard
        key={tab}
        user={user}
        onUserChange={onUserChange ?? ignoreUserChange}
        onSponsorRequest={onSponsorRequest}
        onSignInRequest={onSignInRequest}
        sessionLapsed={sessionLapsed}
      />
    );
  }
  if (tab === "games") return <GamesTab key={tab} />;
  if (tab === "quests") return <QuestsPage onSponsorRequest={onSponsorRequest} />;
  if (tab === "rewards") return <RewardsPage user={user} />;
  return <TabPlaceholder key={tab} tab={tab} />;
}
