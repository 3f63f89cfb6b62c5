import { useEffect, useState, type MouseEvent } from "react";
import { Play, VolumeX } from "lucide-react";
import { siteLink } from "../../core/host";
import { SPONSOR_CLIP_REWARD } from "../../core/ledger";
import { CoinIcon } from "../shared/CoinIcon";
import { fiatEstimate, formatZcAmount } from "../shared/money";
import { openExternal } from "../shared/openExternal";
import { usePageHidden } from "../shared/usePageHidden";
import { nextSponsorIndex } from "./homeLogic";
import { hideBroken } from "../shared/images";
import { SPONSOR_ENTRIES, SPONSOR_ROTATION_MS } from "./sponsorEntries";
import { t } from "../../i18n/translate";

const reward = `+${formatZcAmount(SPONSOR_CLIP_REWARD)} ZC`;

/** The rotating sponsor card; any click on it that is not a link or a dot asks for a clip. */
export function SponsorCard({ onSponsorRequest }: { onSponsorRequest: () => void }) {
  const [index, setIndex] = useState(0);
  const [hovered, setHovered] = useState(false);
  const [reported, setReported] = useState(false);
  const hidden = usePageHidden();

  // One repeating timer while the pointer is away and the window is on screen; leaving the
  // card or the window coming back starts a fresh period.
  useEffect(() => {
    if (hovered || hidden) return;
    const timer = setInterval(() => setIndex((i) => nextSponsorIndex(i, SPONSOR_ENTRIES.length)), SPONSOR_ROTATION_MS);
    return () => clearInterval(timer);
  }, [hovered, hidden]);

  const entry = SPONSOR_ENTRIES[index] ?? SPONSOR_ENTRIES[0]!;
  const notTheCard = (e: MouseEvent) => e.stopPropagation();

  return (
    // A pointer convenience: the keyboard asks for the clip with the card's own button.
    // eslint-disable-next-line jsx-a11y/click-events-have-key-events, jsx-a11y/no-noninteractive-element-interactions
    <section
      className="zc-card zc-card-raised zc-sponsor-card"
      data-sponsor-card
      data-sponsor-index={index}
      aria-label={t("home.sponsoredPartner")}
      onClick={onSponsorRequest}
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
    >
      <div className="zc-sponsor-main">
        <div className="zc-sponsor-tags">
          <span className="zc-sponsor-pill">{t("home.sponsoredPill")}</span>
          <span className="zc-sponsor-reward" title={t("home.zephionReward")}>
            <CoinIcon size={16} />
            <span className="zc-sponsor-reward-amount" dir="ltr">{reward}</span>
            <span className="zc-sponsor-reward-fiat" dir="ltr">(${fiatEstimate(SPONSOR_CLIP_REWARD)})</span>
            <span className="zc-sponsor-reward-caption">{t("home.reward")}</span>
          </span>
        </div>
        <h2 className="zc-sponsor-title" data-sponsor-title>
          {entry.brand} · {entry.title}
        </h2>
        <p className="zc-sponsor-desc">{entry.description}</p>
        <div className="zc-sponsor-actions">
          <button
            type="button"
            className="zc-btn zc-sponsor-cta"
            data-sponsor-cta
            onClick={(e) => {
              e.stopPropagation();
              onSponsorRequest();
            }}
          >
            <Play size={14} aria-hidden="true" />
            <span>{entry.buttonText}</span>
            <span className="zc-sponsor-cta-pill" dir="ltr">
              <CoinIcon size={13} />
              {reward}
            </span>
          </button>
          <span className="zc-sponsor-links">
            <button
              type="button"
              className="zc-text-link"
              data-report-ad
              onClick={(e) => {
                notTheCard(e);
                setReported(true);
              }}
            >
              {reported ? t("home.reported") : t("home.reportAd")}
            </button>
            <span aria-hidden="true">·</span>
            <button
              type="button"
              className="zc-text-link"
              data-remove-ads
              onClick={(e) => {
                notTheCard(e);
                openExternal(siteLink("/tournaments/plans"));
              }}
            >
              {t("home.removeAds")}
            </button>
          </span>
        </div>
      </div>
      <div className="zc-sponsor-media">
        {/* Every entry's image stays loaded and only the current one shows: changing one
            image's source would fetch and decode the picture again at each rotation. */}
        {SPONSOR_ENTRIES.map((s, i) => (
          <img
            key={s.id}
            src={s.image}
            alt=""
            loading="lazy"
            draggable={false}
            onError={hideBroken}
            className={i === index ? "zc-current" : undefined}
            data-sponsor-image={i === index ? "" : undefined}
          />
        ))}
        <span className="zc-sponsor-shade" aria-hidden="true" />
        <span className="zc-adchoices" title="AdChoices">
          <svg width="13" height="13" viewBox="0 0 13 13" aria-hidden="true">
            <path d="M1 1 L12 6.5 L1 12 Z" fill="#00d2ff" />
            <circle cx="4.5" cy="6.5" r="1.4" fill="#fff" />
          </svg>
        </span>
        <span className="zc-sponsor-disc" aria-hidden="true">
          <Play size={18} />
        </span>
        <span className="zc-sponsor-muted" title={t("home.audioMuted")}>
          <VolumeX size={13} aria-hidden="true" />
        </span>
      </div>
      <div className="zc-sponsor-dots">
        {SPONSOR_ENTRIES.map((s, i) => (
          <button
            key={s.id}
            type="button"
            className={`zc-sponsor-dot${i === index ? " zc-current" : ""}`}
            aria-label={t("home.slide", { number: String(i + 1) })}
            aria-current={i === index ? "true" : undefined}
            onClick={(e) => {
              notTheCard(e);
              setIndex(i);
            }}
          />
        ))}
      </div>
    </section>
  );
}

