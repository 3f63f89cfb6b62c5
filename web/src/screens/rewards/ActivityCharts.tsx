import { useCallback } from "react";
import { BarChart3 } from "lucide-react";
import { loadActivityCharts, type ActivityCharts as Charts } from "../../core/activityDays";
import type { UiEventName } from "../../core/events";
import {
  earningRows,
  earningSeries,
  gameSeries,
  minuteRows,
  minutesText,
  minutesTick,
  zcText,
  zcTick,
} from "./activityChartsLogic";
import { t } from "../../i18n/translate";
import { StackedDayChart } from "./StackedDayChart";
import { useReloaded } from "../shared/useReloaded";

// Loaded again after each credit and each ended session.
const RELOAD_ON: readonly UiEventName[] = ["zephi_reward_granted", "zephi_session_stopped"];

function useActivityCharts(userId: string): Charts | null {
  const load = useCallback(() => loadActivityCharts(userId), [userId]);
  return useReloaded(load, RELOAD_ON)[0];
}

/** ZC earned per UTC day by kind and minutes played per day by game, over the last 14 days. */
export function ActivityCharts({ userId }: { userId: string }) {
  const charts = useActivityCharts(userId);
  return (
    <section className="zc-card zc-activity" aria-labelledby="zc-activity-heading" data-activity>
      <h2 className="zc-card-heading" id="zc-activity-heading">
        <BarChart3 size={18} aria-hidden="true" /> {t("charts.heading")}
      </h2>
      {charts === null ? (
        <p className="zc-loading" data-activity-state="loading">
          {t("charts.loading")}
        </p>
      ) : charts.empty ? (
        <div className="zc-empty" data-activity-state="empty">
          <BarChart3 size={28} aria-hidden="true" className="zc-empty-icon" />
          <p className="zc-empty-title">{t("charts.emptyTitle")}</p>
          <p className="zc-empty-text">{t("charts.emptyText")}</p>
        </div>
      ) : (
        <div className="zc-charts" data-activity-state="charts">
          <StackedDayChart
            id="zc-chart-earned"
            title={t("charts.earnedTitle")}
            rows={earningRows(charts)}
            series={earningSeries()}
            format={zcText}
            tick={zcTick}
          />
          {charts.games.length > 0 ? (
            <StackedDayChart
              id="zc-chart-played"
              title={t("charts.playedTitle")}
              rows={minuteRows(charts)}
              series={gameSeries(charts.games)}
              format={minutesText}
              tick={minutesTick}
            />
          ) : (
            <p className="zc-empty-text" data-chart-empty="played">
              {t("charts.noPlay")}
            </p>
          )}
        </div>
      )}
    </section>
  );
}
