import { useEffect, useState } from "react";
import { Crown, Gamepad, House, Settings, Wallet, type LucideIcon } from "lucide-react";
import { loadQuestState } from "../../core/quests";
import { listen } from "../../core/events";
import { t } from "../../i18n/translate";
import { Tooltip } from "../shared/Tooltip";
import { AccountControl, type AccountControlProps } from "./AccountControl";
import type { TabId } from "../shared/navigationHistory";
import { openQuestCount } from "./questsBadge";

const NAV_ITEMS: { id: TabId; icon: LucideIcon }[] = [
  { id: "home", icon: House },
  { id: "games", icon: Gamepad },
  { id: "quests", icon: Crown },
  { id: "rewards", icon: Wallet },
];

function useOpenQuestCount(): number {
  const [open, setOpen] = useState(() => openQuestCount(loadQuestState()));
  useEffect(
    () => listen("zephi_quests_updated", (state) => setOpen(openQuestCount(state ?? loadQuestState()))),
    [],
  );
  return open;
}

export interface SideNavProps extends AccountControlProps {
  activeTab: TabId;
  onNavigate: (tab: TabId) => void;
  onOpenSettings: () => void;
}

export function SideNav({ activeTab, onNavigate, onOpenSettings, ...account }: SideNavProps) {
  const openQuests = useOpenQuestCount();
  return (
    <nav className="zc-sidenav" data-sidenav>
      <div className="zc-sidenav-top">
        {NAV_ITEMS.map(({ id, icon: Icon }) => {
          const active = id === activeTab;
          const label = t(`nav.${id}`);
          return (
            <Tooltip key={id} text={label}>
              <button
                type="button"
                className={`zc-nav-btn${active ? " zc-active" : ""}`}
                // The badge's count is part of the name, as it is of what is seen.
                aria-label={id === "quests" && openQuests > 0 ? t("nav.questsOpen", { count: openQuests }) : label}
                aria-current={active ? "page" : undefined}
                data-tab={id}
                onClick={() => onNavigate(id)}
              >
                <Icon size={24} />
                {id === "quests" && openQuests > 0 && (
                  <span className="zc-badge" data-quests-badge>
                    {openQuests}
                  </span>
                )}
              </button>
            </Tooltip>
          );
        })}
      </div>
      <div className="zc-sidenav-bottom">
        <Tooltip text={t("nav.settings")}>
          <button type="button" className="zc-nav-btn zc-settings-btn" aria-label={t("nav.settings")} onClick={onOpenSettings}>
            <Settings size={22} />
          </button>
        </Tooltip>
        <AccountControl {...account} />
      </div>
    </nav>
  );
}
