// What the overlay HUD shows, from the live session and today's gameplay total.
import { DAILY_GAMEPLAY_CAP, type PlaySession } from "../../core/play";
import { t } from "../../i18n/translate";

export interface HudFigures {
  active: boolean;
  title: string;
  minutes: number;
  sessionEarned: number;
  todayEarned: number;
  capPercent: number;
}

export function hudFigures(session: PlaySession | null, todayEarned: number): HudFigures {
  const today = Number.isFinite(todayEarned) ? todayEarned : 0;
  return {
    active: session?.isActive === true,
    title: session?.gameName ?? t("hud.standby"),
    minutes: session?.minutesPlayed ?? 0,
    sessionEarned: session?.coinsEarned ?? 0,
    todayEarned: today,
    capPercent: Math.max(0, Math.min(100, Math.round((today / DAILY_GAMEPLAY_CAP) * 100))),
  };
}
