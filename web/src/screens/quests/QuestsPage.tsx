import { CircleCheck, Crown, Play } from "lucide-react";
import { completeQuest } from "../../core/quests";
import { getCurrentUser } from "../../core/session";
import { openSitePage, PLANS_PATH } from "../shared/sitePages";
import { TabCanvas } from "../shared/TabCanvas";
import { claimWinLabel, completedPillText, questRows, type QuestRow } from "../shared/questRows";
import { useQuestState } from "../shared/useQuestState";
import "./quests.css";
import { t } from "../../i18n/translate";

export interface QuestsPageProps {
  onSponsorRequest: () => void;
}

/** The quests tab: today's four quests with their claims, and the VIP plan promotion. */
export function QuestsPage({ onSponsorRequest }: QuestsPageProps) {
  const state = useQuestState();
  return (
    <TabCanvas tab="quests">
      <header className="zc-page-head">
        <div>
          <h1 className="zc-page-title">{t("quests.title")}</h1>
          <p className="zc-page-sub">{t("quests.subtitle")}</p>
        </div>
        <span className="zc-pill zc-quests-completed" data-quests-completed>
          {completedPillText(state)}
        </span>
      </header>
      <div className="zc-quests-grid">
        <section className="zc-card zc-group" aria-labelledby="zc-daily-heading">
          <h2 className="zc-card-heading zc-group-heading" id="zc-daily-heading">
            <Crown size={18} aria-hidden="true" /> {t("quests.dailyChallenges")}
          </h2>
          <ul className="zc-stack zc-rows">
            {questRows(state).map((row) => (
              <QuestRowItem key={row.key} row={row} onSponsorRequest={onSponsorRequest} />
            ))}
          </ul>
        </section>
        <aside className="zc-vip" aria-label={t("quests.vipTag")}>
          <span className="zc-vip-tag">{t("quests.vipTag")}</span>
          <p className="zc-vip-line">{t("quests.vipLine")}</p>
          <p className="zc-vip-text">
            {t("quests.vipText")}
          </p>
          <button type="button" className="zc-btn zc-quests-primary" onClick={() => openSitePage(PLANS_PATH)}>
            {t("quests.vipPlans")}
          </button>
        </aside>
      </div>
    </TabCanvas>
  );
}

function QuestRowItem({ row, onSponsorRequest }: { row: QuestRow; onSponsorRequest: () => void }) {
  return (
    <li className={`zc-row${row.done ? " zc-done" : ""}`} data-quest={row.key} data-done={row.done}>
      {row.done ? (
        <CircleCheck size={18} className="zc-check" role="img" aria-label={t("quests.done")} />
      ) : (
        <span className="zc-ring" aria-hidden="true" />
      )}
      <div className="zc-row-text">
        <span className="zc-row-title">{row.title}</span>
        <span className="zc-row-line">
          <span data-quest-status>{row.status}</span>
          {row.amount}
        </span>
      </div>
      {row.action === "watch" && (
        <button type="button" className="zc-btn zc-action" data-quest-action="watch" onClick={onSponsorRequest}>
          <Play size={14} aria-hidden="true" /> {t("quests.watchClip")}
        </button>
      )}
      {row.action === "claim" && (
        <button
          type="button"
          className="zc-btn zc-action"
          data-quest-action="claim"
          // completeQuest sets the flag before it credits, so a second press credits nothing.
          onClick={() => void completeQuest("winMatch", getCurrentUser().id)}
        >
          {claimWinLabel()}
        </button>
      )}
    </li>
  );
}
