import { ArrowRight, CircleCheck, EllipsisVertical } from "lucide-react";
import { claimBonusPack } from "../../core/quests";
import { getCurrentUser } from "../../core/session";
import { bonusPackLine, questsCardButton, taskRows } from "../shared/questRows";
import { useQuestState } from "../shared/useQuestState";
import { CoinIcon, COIN_ICON_SRC } from "../shared/CoinIcon";
import { t } from "../../i18n/translate";

export interface QuestsCardProps {
  onSponsorRequest: () => void;
  onOpenQuests: () => void;
}

/** Today's quests in brief, the bonus pack, and the card's main action. */
export function QuestsCard({ onSponsorRequest, onOpenQuests }: QuestsCardProps) {
  const state = useQuestState();
  const main = questsCardButton(state);
  const press = () => {
    if (main.action === "bonus") void claimBonusPack(getCurrentUser().id);
    else if (main.action === "sponsor") onSponsorRequest();
  };

  return (
    <section className="zc-card zc-card-raised zc-panel-quests" aria-label={t("panel.dailyQuests")} data-quests-card>
      <div className="zc-banner">
        <img src="/quest-banner.svg" alt={t("panel.questBanner")} loading="lazy" draggable={false} />
        <div className="zc-banner-top">
          <span className="zc-banner-pill">
            <CoinIcon size={12} /> {t("panel.questPill")}
          </span>
          <button type="button" className="zc-banner-menu" aria-label={t("panel.questOptions")}>
            <EllipsisVertical size={14} aria-hidden="true" />
          </button>
        </div>
        <p className="zc-banner-title">{t("panel.bannerTitle")}</p>
      </div>
      <div className="zc-panel-quests-body">
        <div className="zc-reward">
          <span className="zc-reward-tile">
            <img src={COIN_ICON_SRC} alt={t("panel.reward")} width={28} height={28} draggable={false} />
          </span>
          <div>
            <p className="zc-reward-title">{t("panel.bonusPack")}</p>
            <p className="zc-reward-line" data-bonus-line>
              {bonusPackLine(state)}
            </p>
          </div>
        </div>
        <p className="zc-tasks-heading">{t("panel.tasks")}</p>
        <ul className="zc-stack">
          {taskRows(state).map((task) => (
            <li key={task.key} className={`zc-task${task.done ? " zc-task-done" : ""}`} data-task={task.key}>
              {task.done ? (
                <CircleCheck size={16} className="zc-task-check" role="img" aria-label={t("panel.done")} />
              ) : (
                <span className="zc-task-ring" aria-hidden="true" />
              )}
              <span className="zc-task-label">{task.label}</span>
            </li>
          ))}
        </ul>
        <div className="zc-divider" />
        <button type="button" className="zc-main-btn" data-quests-main disabled={main.disabled} onClick={press}>
          {main.label}
        </button>
        <button type="button" className="zc-link" onClick={onOpenQuests}>
          {t("panel.viewAllQuests")} <ArrowRight size={13} className="zc-mirror" aria-hidden="true" />
        </button>
      </div>
    </section>
  );
}
