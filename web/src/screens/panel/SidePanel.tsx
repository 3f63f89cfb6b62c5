import type { UserRecord } from "../../core/session";
import { QuestsCard } from "./QuestsCard";
import { SponsorCard } from "./SponsorCard";
import { StoreShortcut } from "./StoreShortcut";
import { StreakCard } from "./StreakCard";
import "./panel.css";

export interface SidePanelProps {
  user: UserRecord;
  onSponsorRequest: () => void;
  onOpenQuests: () => void;
}

/** The right panel's contents: the sponsor card fixed on top, the other cards scrolling below. */
export function SidePanel({ user, onSponsorRequest, onOpenQuests }: SidePanelProps) {
  return (
    <>
      <div className="zc-top">
        <SponsorCard onSponsorRequest={onSponsorRequest} />
      </div>
      <div className="zc-rule" />
      <div className="zc-scroll">
        <StreakCard userId={user.id} balance={user.zephiCoins} />
        <QuestsCard onSponsorRequest={onSponsorRequest} onOpenQuests={onOpenQuests} />
        <StoreShortcut />
      </div>
    </>
  );
}
