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
        <h1 className="zr-title">{t("rewards.title")}</h1>
        <p className="zr-subtitle">
          {t("rewards.subtitle")}
        </p>
      </header>
      <div className="zr-totals">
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
      <section className="zr-card zr-market" aria-labelledby="zr-market-heading">
        <div className="zr-market-head">
          <h2 className="zr-heading" id="zr-market-heading">
            <ShoppingBag size={18} aria-hidden="true" /> {t("rewards.marketplace")}
          </h2>
          <button type="button" className="zr-primary" onClick={() => openSitePage(GIFTCARDS_PATH)}>
            {t("rewards.browseStore")}
          </button>
        </div>
        <p className="zr-market-text">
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
    <section className="zr-card zr-total" data-total={id}>
      <span className="zr-total-label">{label}</span>
      <div className="zr-total-row">
        <CoinIcon size={22} />
        <span className="zr-total-amount" data-amount dir="ltr">
          {formatZcAmount(amount)} ZC
        </span>
        <span className="zr-total-fiat" data-fiat dir="ltr">
          (${fiatEstimate(amount)})
        </span>
      </div>
      <span className="zr-total-note">{note}</span>
    </section>
  );
}

function HistoryCard({ userId, balance }: { userId: string; balance: unknown }) {
  const entries = useRewardHistory(userId, balance);
  return (
    <section className="zr-history" aria-labelledby="zr-history-heading" data-history>
      <h2 className="zr-heading" id="zr-history-heading">
        <History size={18} aria-hidden="true" /> {t("rewards.history")}
      </h2>
      {entries === null ? (
        <p className="zr-loading" data-history-state="loading">
          {t("rewards.loading")}
        </p>
      ) : entries.length === 0 ? (
        <div className="zr-empty" data-history-state="empty">
          <Inbox size={28} aria-hidden="true" className="zr-empty-icon" />
          <p className="zr-empty-title">{t("rewards.empty")}</p>
          <p className="zr-empty-text">{t("rewards.emptyText")}</p>
        </div>
      ) : (
        <ul className="zr-list" data-history-state="list">
          {entries.map((entry) => (
            <li key={entry.id} className="zr-entry" data-history-entry>
              <span className="zr-dot" aria-hidden="true" />
              <div className="zr-entry-text">
                <span className="zr-entry-title">{historyTitleText(entry.title)}</span>
                <span className="zr-entry-date">{shownTime(entry.date)}</span>
              </div>
              <span className="zr-entry-amount" dir="ltr">{historyAmountText(entry)}</span>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
