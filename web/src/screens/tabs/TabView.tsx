import type { UserRecord } from "../../core/session";
import type { TabId } from "../shell/navigationHistory";
import { QuestsPage } from "../quests/QuestsPage";
import { RewardsPage } from "../rewards/RewardsPage";
import { TabPlaceholder } from "./TabPlaceholder";

export interface TabViewProps {
  tab: TabId;
  user: UserRecord;
  onSponsorRequest: () => void;
  onSignInRequest: () => void;
}

/** Exactly one main tab at a time; each screen takes its place here as it is built. */
export function TabView({ tab, user, onSponsorRequest }: TabViewProps) {
  if (tab === "quests") return <QuestsPage onSponsorRequest={onSponsorRequest} />;
  if (tab === "rewards") return <RewardsPage user={user} />;
  return <TabPlaceholder key={tab} tab={tab} />;
}
