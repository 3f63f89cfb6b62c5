import { useEffect, useRef, useState } from "react";
import { Gamepad2 } from "lucide-react";
import { DAILY_GAMEPLAY_CAP, getActiveSession, todayGameplayEarned } from "../../core/play";
import { listen } from "../../core/events";
import { t } from "../../i18n/translate";
import { CloseCircleIcon } from "../shared/CloseCircleIcon";
import { formatZcAmount } from "../shared/money";
import { leagueDetail, leagueFiguresFor, leagueLine } from "../shared/leagueLine";
import { useLeagueLive } from "../shared/useLeagueLive";
import { useDismiss } from "../shared/useDismiss";
import { hudFigures, type HudFigures } from "./hudFigures";
import "./overlay.css";

export interface OverlayHudProps {
  open: boolean;
  onClose: () => void;
}

const take = (): HudFigures => hudFigures(getActiveSession(), todayGameplayEarned());

export function OverlayHud({ open, onClose }: OverlayHudProps) {
  if (!open) return null;
  return <ShownHud onClose={onClose} />;
}

function ShownHud({ onClose }: { onClose: () => void }) {
  // Taken fresh each time the HUD is shown, then again on every session event.
  const [figures, setFigures] = useState(take);
  const layerRef = useRef<HTMLElement>(null);
  useDismiss(layerRef, onClose);
  useEffect(() => {
    const refresh = () => setFigures(take());
    const offs = [
      listen("zephi_session_started", refresh),
      listen("zephi_session_tick", refresh),
      listen("zephi_session_stopped", refresh),
    ];
    return () => offs.forEach((off) => off());
  }, []);
  const league = leagueFiguresFor(getActiveSession(), useLeagueLive());
  const detail = league ? leagueDetail(league) : "";

  return (
    <>
      {/* eslint-disable-next-line jsx-a11y/click-events-have-key-events, jsx-a11y/no-static-element-interactions -- pointer-only: the keyboard closes the HUD with Escape or its close button */}
      <div className="zc-hud-backdrop" data-hud-backdrop onClick={onClose} />
      <aside ref={layerRef} className="zc-hud" aria-label={t("hud.label")} data-hud-panel data-dialog-layer>
        <div className="zc-hud-head">
          <span className={`zc-hud-status${figures.active ? " zc-live" : ""}`} data-hud-status>
            <span className="zc-hud-dot" aria-hidden="true" />
            {figures.active ? t("hud.trackingActive") : t("hud.readyToTrack")}
          </span>
          <button type="button" className="zc-close zc-hud-close" aria-label={t("hud.close")} onClick={onClose}>
            <CloseCircleIcon size={18} />
          </button>
        </div>
        <div className="zc-hud-title">
          <Gamepad2 size={18} aria-hidden="true" />
          <span data-hud-title>{figures.title}</span>
        </div>
        {league && (
          <div className="zc-hud-league" data-hud-league-box>
            <div className="zc-hud-label">{t("hud.liveMatch")}</div>
            <div className="zc-hud-league-line" data-hud-league>
              {leagueLine(league)}
            </div>
            {detail !== "" && (
              <div className="zc-hud-league-detail" data-hud-league-detail>
                {detail}
              </div>
            )}
          </div>
        )}
        <div className="zc-hud-stats">
          <div>
            <div className="zc-hud-label">{t("hud.sessionPlaytime")}</div>
            <div className="zc-hud-minutes" data-hud-minutes>
              {t("hud.minutes", { count: figures.minutes })}
            </div>
          </div>
          <div className="zc-hud-right">
            <div className="zc-hud-label">{t("hud.sessionEarned")}</div>
            <div className="zc-hud-earned" data-hud-earned>
              {t("hud.earned", { amount: formatZcAmount(figures.sessionEarned) })}
            </div>
          </div>
        </div>
        <div className="zc-hud-cap">
          <div className="zc-hud-cap-row">
            <span className="zc-hud-cap-label">{t("hud.dailyCap")}</span>
            <span data-hud-cap dir="ltr">
              {formatZcAmount(figures.todayEarned)} / {formatZcAmount(DAILY_GAMEPLAY_CAP)} ZC
            </span>
          </div>
          <div
            className="zc-track zc-hud-track"
            role="progressbar"
            aria-label={t("hud.dailyCap")}
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={figures.capPercent}
          >
            <div className="zc-track-fill" data-hud-fill style={{ width: `${figures.capPercent}%` }} />
          </div>
        </div>
        <div className="zc-hud-foot">
          <span>
            {t("hud.toggle")}{" "}
            <span dir="ltr">
              <kbd className="zc-hud-key">Shift</kbd> + <kbd className="zc-hud-key">Tab</kbd>
            </span>
          </span>
          <span>{t("hud.label")}</span>
        </div>
      </aside>
    </>
  );
}
