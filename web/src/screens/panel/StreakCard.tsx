import { CircleCheck } from "lucide-react";
import { useCallback, useState } from "react";
import { claimStreak, loadStreak } from "../../core/quests";
import type { UiEventName } from "../../core/events";
import { useReloaded } from "../shared/useReloaded";
import { claimedText, createClaimGuard, streakClaimLabel } from "./streakClaim";
import { t } from "../../i18n/translate";

const RELOAD_ON: readonly UiEventName[] = ["zephi_streak_claimed", "zephi_balance_updated", "zephi_day_changed"];

export interface StreakCardProps {
  userId: string;
  balance: unknown;
}

/** The seven-day streak: its days and today's claim. */
export function StreakCard({ userId, balance }: StreakCardProps) {
  const load = useCallback(() => loadStreak(userId), [userId]);
  const [status, reload] = useReloaded(load, RELOAD_ON, balance);
  const [running, setRunning] = useState(false);
  const [guard] = useState(() => createClaimGuard(setRunning));

  const claim = () => {
    if (!status) return;
    guard.press(status.canClaimToday, () => claimStreak(userId, status.streakCount), reload);
  };

  return (
    <section className="zc-card zc-card-raised zc-streak" aria-label={t("panel.dailyStreak")} data-streak-card>
      <div className="zc-streak-top">
        <div className="zc-flame">
          <img src="/streak-flame.svg" alt={t("panel.streakFlame")} width={26} height={26} draggable={false} />
        </div>
        <p className="zc-streak-count">
          <strong data-streak-count>{status?.streakCount ?? 1}</strong> {t("panel.dayStreak", { count: status?.streakCount ?? 1 })}
        </p>
      </div>
      <ol className="zc-days">
        {(status?.days ?? []).map((day) => (
          <li key={day.dayNumber} className={`zc-panel-day zc-panel-${day.state}`} data-day-state={day.state}>
            <span className="zc-panel-day-name">{t(`panel.day.${day.name}`)}</span>
            <span className="zc-panel-day-circle">
              {day.state === "completed" && <CircleCheck size={13} role="img" aria-label={t("panel.claimed")} />}
            </span>
          </li>
        ))}
      </ol>
      {status && (status.canClaimToday || running) ? (
        <button type="button" className="zc-main-btn" data-streak-claim disabled={running} onClick={claim}>
          {streakClaimLabel(status, running)}
        </button>
      ) : (
        status && (
          <p className="zc-panel-claimed" data-streak-claimed>
            {claimedText()}
          </p>
        )
      )}
    </section>
  );
}
