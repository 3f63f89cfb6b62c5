import type { UserRecord } from "../../core/session";
import { SidePanel } from "../panel/SidePanel";

export interface RightPanelProps {
  user: UserRecord;
  onSponsorRequest: () => void;
  onOpenQuests: () => void;
}

/** The 350 px column beside every tab. */
export function RightPanel(props: RightPanelProps) {
  return (
    <aside className="zc-right-panel" data-right-panel>
      <SidePanel {...props} />
    </aside>
  );
}
