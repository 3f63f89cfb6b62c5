import { CircleCheck, Crown, Play } from "lucide-react";
import { completeQuest } from "../../core/quests";
import { getCurrentUser } from "../../core/session";
import { openSitePage, PLANS_PATH } from "../panel/sitePages";
import { TabCanvas } from "../tabs/TabCanvas";
import { claimWinLabel, completedPillText, questRows, type QuestRow } from "./questRows";
import { useQuestState } from "./useQuestState";
import "./quests.css";

export interface QuestsPageProps {
  onSponsorRequest: () => void;
}

/** The quests tab: today's four quests with their claims, and the VIP plan promotion. */
export function QuestsPage({ onSponsorRequest }: QuestsPageProps) {
  const state = useQuestState();
  return (
    <TabCanvas tab="quests">
      <header className="zq-header">
        <div>
          <h1 className="zq-title">Quests &amp; Rewards</h1>
          <p className="zq-subtitle">Complete daily and weekly gaming challenges to earn ZephiCoins.</p>
        </div>
        <span className="zq-pill" data-quests-completed>
          {completedPillText(state)}
        </span>
      </header>
      <div className="zq-grid">
        <section className="zq-group" aria-labelledby="zq-daily-heading">
          <h2 className="zq-group-heading" id="zq-daily-heading">
            <Crown size={18} aria-hidden="true" /> Daily Challenges
          </h2>
          <ul className="zq-rows">
            {questRows(state).map((row) => (
              <QuestRowItem key={row.key} row={row} onSponsorRequest={onSponsorRequest} />
            ))}
          </ul>
        </section>
        <aside className="zq-vip" aria-label="ZEPHI VIP">
          <span className="zq-vip-tag">ZEPHI VIP</span>
          <p className="zq-vip-line">Upgrade to VIP Pass</p>
          <p className="zq-vip-text">
            Remove all ads, get 1.5x multiplier on all gameplay ZephiCoins, and unlock exclusive badges.
          </p>
          <button type="button" className="zq-primary" onClick={() => openSitePage(PLANS_PATH)}>
            View VIP Plans on Web
          </button>
        </aside>
      </div>
    </TabCanvas>
  );
}

function QuestRowItem({ row, onSponsorRequest }: { row: QuestRow; onSponsorRequest: () => void }) {
  return (
    <li className={`zq-row${row.done ? " zq-done" : ""}`} data-quest={row.key} data-done={row.done}>
      {row.done ? (
        <CircleCheck size={18} className="zq-check" role="img" aria-label="Done" />
      ) : (
        <span className="zq-ring" aria-hidden="true" />
      )}
      <div className="zq-row-text">
        <span className="zq-row-title">{row.title}</span>
        <span className="zq-row-line">
          <span data-quest-status>{row.status}</span>
          {row.amount}
        </span>
      </div>
      {row.action === "watch" && (
        <button type="button" className="zq-action" data-quest-action="watch" onClick={onSponsorRequest}>
          <Play size={14} aria-hidden="true" /> Watch Clip
        </button>
      )}
      {row.action === "claim" && (
        <button
          type="button"
          className="zq-action"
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
