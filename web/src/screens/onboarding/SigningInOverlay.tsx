import { useId, useRef } from "react";
import { RefreshCw } from "lucide-react";
import { CloseCircleIcon } from "../shared/CloseCircleIcon";
import { useDismiss } from "../shared/useDismiss";
import { useFocusTrap } from "../shared/useFocusTrap";
import { t } from "../../i18n/translate";

export interface SigningInOverlayProps {
  onCancel: () => void;
  onOpenAgain: () => void;
}

/** Shown while the browser sign-in waits for its callback. */
export function SigningInOverlay({ onCancel, onOpenAgain }: SigningInOverlayProps) {
  const titleId = useId();
  const trapRef = useRef<HTMLDivElement>(null);
  useFocusTrap(trapRef);
  const layerRef = useRef<HTMLDivElement>(null);
  useDismiss(layerRef, onCancel);
  return (
    <div ref={layerRef} className="zc-ob-overlay" data-signing-in data-dialog-layer>
      <div ref={trapRef} className="zc-ob-overlay-card" role="dialog" aria-modal="true" aria-labelledby={titleId}>
        <div className="zc-ob-overlay-head">
          <h2 id={titleId}>{t("onboarding.signingInTitle")}</h2>
          <button type="button" className="zc-ob-overlay-close" aria-label={t("onboarding.close")} onClick={onCancel}>
            <CloseCircleIcon size={18} />
          </button>
        </div>
        <div className="zc-ob-overlay-body">
          <p className="zc-ob-overlay-lead">{t("onboarding.continueInBrowser")}</p>
          <p className="zc-ob-overlay-text">
            {t("onboarding.browserTabOpened")}
          </p>
          <p className="zc-ob-overlay-status" role="status">
            <span className="zc-ob-spinner" aria-hidden="true" />
            {t("onboarding.waitingBrowser")}
          </p>
          <div className="zc-ob-overlay-actions">
            <button type="button" className="zc-ob-outline" onClick={onCancel}>
              <CloseCircleIcon size={16} />
              {t("onboarding.cancel")}
            </button>
            <button type="button" className="zc-ob-outline" onClick={onOpenAgain}>
              <RefreshCw size={16} aria-hidden="true" />
              {t("onboarding.openBrowserAgain")}
            </button>
          </div>
          <p className="zc-ob-overlay-foot">
            {t("onboarding.trouble")}{" "}
            <button type="button" className="zc-ob-link" onClick={onCancel}>
              {t("onboarding.getSupport")}
            </button>
          </p>
        </div>
      </div>
    </div>
  );
}
