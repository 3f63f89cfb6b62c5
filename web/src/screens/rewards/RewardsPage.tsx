import { History, Inbox, ShoppingBag } from "lucide-react";
import type { UserRecord } from "../../core/session";
import { GIFTCARDS_PATH, openSitePage } from "../shared/sitePages";
import { CoinIcon } from "../shared/CoinIcon";
import { fiatEstimate, formatZcAmount } from "../shared/money";
import { TabCanvas } from "../shared/TabCanvas";
import { ActivityCharts } from "./ActivityCharts";
import { shownTime } from "../shared/games/gamesLogic";
import { historyAmountText, historyTitleText } from "./historyRows";
import { useRewardHistory } from "./useRewardHistory";
import "./rewards.css";
import { t } from "../../i18n/translate";

export interface RewardsPageProps {
  user: UserRecord;
}

/** The rewards tab: balance and lifetime totals, the web marketplace, and recent activity. */
export function RewardsPage({ user }: RewardsPageProps) {
  return (
    <TabCanvas tab="rewards">
      <header>
        <h1 className="zc-page-title">{t("rewards.title")}</h1>
        <p className="zc-page-sub">
          {t("rewards.subtitle")}
        </p>
      </header>
      <div className="zc-totals">
        <TotalCard
          label={t("rewards.balance")}
          amount={user.zephiCoins}
          note={t("rewards.balanceNote")}
          id="balance"
        />
        <TotalCard
          label={t("rewards.lifetime")}
          amount={user.lifetimeEarned ?? 0}
          note={t("rewards.lifetimeNote")}
          id="lifetime"
        />
      </div>
      <section className="zc-card zc-market" aria-labelledby="zc-market-heading">
        <div className="zc-section-head">
          <h2 className="zc-card-heading" id="zc-market-heading">
            <ShoppingBag size={18} aria-hidden="true" /> {t("rewards.marketplace")}
          </h2>
          <button type="button" className="zc-btn zc-rewards-primary" onClick={() => openSitePage(GIFTCARDS_PATH)}>
            {t("rewards.browseStore")}
          </button>
        </div>
        <p className="zc-market-text">
          {t("rewards.marketText")}
        </p>
      </section>
      <ActivityCharts userId={user.id} />
      <HistoryCard userId={user.id} balance={user.zephiCoins} />
    </TabCanvas>
  );
}

function TotalCard({ label, amount, note, id }: { label: string; amount: unknown; note: string; id: string }) {
  return (
    <section className="zc-card zc-total" data-total={id}>
      <span className="zc-total-label">{label}</span>
      <div className="zc-total-row">
        <CoinIcon size={22} />
        <span className="zc-total-amount" data-amount dir="ltr">
          {formatZcAmount(amount)} ZC
        </span>
        <span className="zc-total-fiat" data-fiat dir="ltr">
          (${fiatEstimate(amount)})
        </span>
      </div>
      <span className="zc-total-note">{note}</span>
    </section>
  );
}

function HistoryCard({ userId, balance }: { userId: string; balance: unknown }) {
  const entries = useRewardHistory(userId, balance);
  return (
    <section className="zc-card zc-card-raised zc-history" aria-labelledby="zc-history-heading" data-history>
      <h2 className="zc-card-heading" id="zc-history-heading">
        <History size={18} aria-hidden="true" /> {t("rewards.history")}
      </h2>
      {entries === null ? (
        <p className="zc-loading" data-history-state="loading">
          {t("rewards.loading")}
        </p>
      ) : entries.length === 0 ? (
        <div className="zc-empty" data-history-state="empty">
          <Inbox size={28} aria-hidden="true" className="zc-empty-icon" />
          <p className="zc-empty-title">{t("rewards.empty")}</p>
          <p className="zc-empty-text">{t("rewards.emptyText")}</p>
        </div>
      ) : (
        <ul className="zc-stack" data-history-state="list">
          {entries.map((entry) => (
            <li key={entry.id} className="zc-entry" data-history-entry>
              <span className="zc-dot" aria-hidden="true" />
              <div className="zc-row-text">
                <span className="zc-entry-title">{historyTitleText(entry.title)}</span>
                <span className="zc-entry-date">{shownTime(entry.date)}</span>
              </div>
              <span className="zc-entry-amount" dir="ltr">{historyAmountText(entry)}</span>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
