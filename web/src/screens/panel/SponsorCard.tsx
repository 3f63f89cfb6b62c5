import { Play, VolumeX } from "lucide-react";
import { useState } from "react";
import { openSitePage, PLANS_PATH } from "../shared/sitePages";
import { t } from "../../i18n/translate";

export interface SponsorCardProps {
  onSponsorRequest: () => void;
}

function AdChoicesMark() {
  return (
    <svg className="zc-panel-adchoices" width="13" height="13" viewBox="0 0 13 13" role="img" aria-label="AdChoices">
      <title>AdChoices</title>
      <path d="M1 1 L12 6.5 L1 12 Z" fill="#00d2ff" />
      <circle cx="4.6" cy="6.5" r="1.6" fill="#fff" />
    </svg>
  );
}

/** The sponsor clip card at the top of the right panel; a press anywhere on it opens the clip. */
export function SponsorCard({ onSponsorRequest }: SponsorCardProps) {
  const [reported, setReported] = useState(false);
  return (
    <div className="zc-sponsor" data-sponsor-card>
      {/* The whole card answers a pointer; its two buttons carry the keyboard and the names. */}
      {/* eslint-disable-next-line jsx-a11y/click-events-have-key-events, jsx-a11y/no-static-element-interactions -- a button's Enter or Space click bubbles here */}
      <div className="zc-panel-sponsor-card" onClick={onSponsorRequest}>
        <button type="button" className="zc-sponsor-screen" aria-label={t("panel.playSponsor")} data-sponsor-play>
          <AdChoicesMark />
          <span className="zc-play-disc" aria-hidden="true">
            <Play size={22} />
          </span>
          <span className="zc-muted" title={t("panel.audioMuted")}>
            <VolumeX size={14} role="img" aria-label={t("panel.audioMuted")} />
          </span>
        </button>
        <div className="zc-sponsor-bar">
          <button type="button" className="zc-learn-more" data-sponsor-learn>
            {t("panel.learnMore")}
          </button>
        </div>
      </div>
      <div className="zc-panel-sponsor-links">
        <button type="button" className="zc-panel-text-link" data-report-ad onClick={() => setReported(true)}>
          {reported ? t("panel.reported") : t("panel.reportAd")}
        </button>
        <button type="button" className="zc-panel-text-link" data-remove-ads onClick={() => openSitePage(PLANS_PATH)}>
          {t("panel.removeAds")}
        </button>
      </div>
    </div>
  );
}
