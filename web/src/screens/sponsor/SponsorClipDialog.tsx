import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { Video } from "lucide-react";
import { SPONSOR_CLIP_REWARD } from "../../core/ledger";
import { finiteOr0 } from "../../core/values";
import { loadQuestState, type QuestState } from "../../core/quests";
import { getCurrentUser } from "../../core/session";
import { listen } from "../../core/events";
import {
  CLOSED_COUNTDOWN,
  countdownProgress,
  SPONSOR_DAILY_LIMIT,
  SponsorCountdown,
  type SponsorCountdownState,
} from "../../core/sponsor";
import { CloseCircleIcon } from "../shared/CloseCircleIcon";
import { CoinIcon } from "../shared/CoinIcon";
import { useDismiss } from "../shared/useDismiss";
import { useFocusTrap } from "../shared/useFocusTrap";
import { fiatEstimate, formatZcAmount } from "../shared/money";
import "./sponsor.css";
import { t } from "../../i18n/translate";

export interface SponsorClipDialogProps {
  open: boolean;
  onClose: () => void;
  /** Told the amount of each claim; the grant's own event already updates the totals. */
  onRewardClaimed?: (amount: number) => void;
}

function clipsWatchedToday(quests: QuestState = loadQuestState()): number {
  return finiteOr0(quests.adsWatchedToday);
}

/** A stand-in for a sponsored video: 15 s of countdown, then one claim under the daily cap. */
export function SponsorClipDialog({ open, onClose, onRewardClaimed }: SponsorClipDialogProps) {
  const callbacks = useRef({ onClose, onRewardClaimed });
  useLayoutEffect(() => {
    callbacks.current = { onClose, onRewardClaimed };
  });
  const [state, setState] = useState<SponsorCountdownState>(CLOSED_COUNTDOWN);
  // The day's clip count, read again at every change of the countdown and of the quest state.
  const [watched, setWatched] = useState(0);
  const [countdown] = useState(
    // eslint-disable-next-line react-hooks/refs -- the callbacks are read when the countdown ends or claims, never while drawing
    () =>
      new SponsorCountdown({
        onChange: (next) => {
          setState(next);
          setWatched(clipsWatchedToday());
        },
        onRewardClaimed: (amount) => callbacks.current.onRewardClaimed?.(amount),
        onClose: () => callbacks.current.onClose(),
        currentUserId: () => getCurrentUser().id,
      }),
  );
  const actionRef = useRef<HTMLButtonElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  useFocusTrap(panelRef, open);
  const layerRef = useRef<HTMLDivElement>(null);
  // Escape is the close button: there only once the countdown is over.
  useDismiss(layerRef, () => countdown.requestClose(), { active: open && state.open, escape: state.ready });

  // Before the first paint, so an opened dialog never shows a frame without its countdown.
  useLayoutEffect(() => {
    if (!open) return;
    // Opening tells onChange, which reads the day's clip count.
    countdown.open();
    const stop = listen("zephi_quests_updated", (quests) => {
      setWatched(clipsWatchedToday(quests ?? undefined));
    });
    return () => {
      stop();
      countdown.dispose();
      setState(CLOSED_COUNTDOWN);
    };
  }, [open, countdown]);

  // The panel holds focus while counting (it has no controls yet), the claim button once ready.
  useEffect(() => {
    if (!state.open) return;
    if (state.ready) actionRef.current?.focus();
    else panelRef.current?.focus();
  }, [state.open, state.ready]);

  if (!open || !state.open) return null;
  const capped = watched >= SPONSOR_DAILY_LIMIT;
  const reward = formatZcAmount(SPONSOR_CLIP_REWARD);

  return (
    <div ref={layerRef} className="zc-sp-backdrop" data-sponsor-backdrop data-dialog-layer>
      <div
        ref={panelRef}
        tabIndex={-1}
        className="zc-sp-panel"
        role="dialog"
        aria-modal="true"
        aria-label={t("sponsor.streamLabel")}
        data-sponsor-dialog
        data-state={state.ready ? "ready" : "counting"}
      >
        <div className="zc-sp-header">
          <div className="zc-sp-title">
            <Video size={20} className="zc-sp-title-icon" aria-hidden="true" />
            <span>{t("sponsor.streamLabel")}</span>
          </div>
          {state.ready && (
            <button
              type="button"
              className="zc-close zc-sp-close"
              aria-label={t("sponsor.close")}
              data-sponsor-close
              onClick={() => countdown.requestClose()}
            >
              <CloseCircleIcon size={20} />
            </button>
          )}
        </div>

        <div className="zc-sp-stream" data-sponsor-stream>
          <div className="zc-sp-stream-title">{t("sponsor.streamTitle")}</div>
          <div className="zc-sp-stream-line" data-sponsor-count>
            {capped
              ? t("sponsor.limitReached", { limit: String(SPONSOR_DAILY_LIMIT) })
              : t("sponsor.adOf", { number: String(watched + 1), limit: String(SPONSOR_DAILY_LIMIT) })}
          </div>
        </div>

        <div className="zc-sp-progress">
          <div className="zc-sp-progress-row">
            <span data-sponsor-status>
              {!state.ready
                ? t("sponsor.remaining", { seconds: String(state.remaining) })
                : capped
                  ? t("sponsor.limitReachedShort")
                  : t("sponsor.rewardReady")}
            </span>
            <span className="zc-sp-reward">{t("sponsor.reward", { amount: reward })}</span>
          </div>
          <div
            className="zc-track zc-sp-track"
            role="progressbar"
            aria-label={t("sponsor.progress")}
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={Math.round(countdownProgress(state) * 100)}
          >
            <div
              className="zc-track-fill zc-sp-fill"
              data-sponsor-fill
              style={{ width: `${countdownProgress(state) * 100}%` }}
            />
          </div>
        </div>

        {state.ready && (
          <button
            ref={actionRef}
            type="button"
            className="zc-btn zc-sp-action"
            data-sponsor-action
            disabled={state.claiming}
            onClick={() => void countdown.pressAction()}
          >
            <CoinIcon size={18} />
            <span>
              {capped ? t("sponsor.closeCapped") : t("sponsor.claim", { amount: reward, fiat: fiatEstimate(SPONSOR_CLIP_REWARD) })}
            </span>
          </button>
        )}
      </div>
    </div>
  );
}
