import { CircleCheck } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { claimStreak, loadStreak, type StreakStatus } from "../../core/quests";
import { listen } from "../../core/events";
import { claimedText, createClaimGuard, streakClaimLabel } from "./streakClaim";
import { t } from "../../i18n/translate";

export interface StreakCardProps {
  userId: string;
  balance: unknown;
}

/** The seven-day streak: its days and today's claim. */
export function StreakCard({ userId, balance }: StreakCardProps) {
  const [status, setStatus] = useState<StreakStatus | null>(null);
  const [running, setRunning] = useState(false);
  const [guard] = useState(() => createClaimGuard(setRunning));
  const alive = useRef(true);
  const loadTicket = useRef(0);

  const reload = useCallback(() => {
    const ticket = ++loadTicket.current;
    void loadStreak(userId).then((next) => {
      if (alive.current && ticket === loadTicket.current) setStatus(next);
    });
  }, [userId]);

  useEffect(() => {
    alive.current = true;
    reload();
    const again = () => reload();
    const offClaimed = listen("zephi_streak_claimed", again);
    const offBalance = listen("zephi_balance_updated", again);
    const offDay = listen("zephi_day_changed", again);
    return () => {
      alive.current = false;
      offClaimed();
      offBalance();
      offDay();
    };
  }, [reload, balance]);

  const claim = () => {
    if (!status) return;
    guard.press(status.canClaimToday, () => claimStreak(userId, status.streakCount), reload);
  };

  return (
    <section className="zp-card zp-streak" aria-label={t("panel.dailyStreak")} data-streak-card>
      <div className="zp-streak-top">
        <div className="zp-flame">
          <img src="/streak-flame.svg" alt={t("panel.streakFlame")} width={26} height={26} draggable={false} />
        </div>
        <p className="zp-streak-count">
          <strong data-streak-count>{status?.streakCount ?? 1}</strong> {t("panel.dayStreak", { count: status?.streakCount ?? 1 })}
        </p>
      </div>
      <ol className="zp-days">
        {(status?.days ?? []).map((day) => (
          <li key={day.dayNumber} className={`zp-day zp-${day.state}`} data-day-state={day.state}>
            <span className="zp-day-name">{t(`panel.day.${day.name}`)}</span>
            <span className="zp-day-circle">
              {day.state === "completed" && <CircleCheck size={13} role="img" aria-label={t("panel.claimed")} />}
            </span>
          </li>
        ))}
      </ol>
      {status && (status.canClaimToday || running) ? (
        <button type="button" className="zp-main-btn" data-streak-claim disabled={running} onClick={claim}>
          {streakClaimLabel(status, running)}
        </button>
      ) : (
        status && (
          <p className="zp-claimed" data-streak-claimed>
            {claimedText()}
          </p>
        )
      )}
    </section>
  );
}
