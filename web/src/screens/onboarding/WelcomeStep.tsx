import { RevealTitle } from "./RevealTitle";
import { t } from "../../i18n/translate";

export interface WelcomeStepProps {
  onStart: () => void;
  onPreview: () => void;
}

export function WelcomeStep({ onStart, onPreview }: WelcomeStepProps) {
  return (
    <section className="zc-ob-welcome" data-step="welcome">
      <div className="zc-ob-logo-area">
        <img src="/logo.png" alt="Zephion" className="zc-ob-logo" />
      </div>
      <p className="zc-ob-eyebrow">{t("onboarding.welcomeEyebrow")}</p>
      <RevealTitle text={t("onboarding.welcomeTitle")} />
      <div className="zc-ob-welcome-actions">
        <button type="button" className="zc-ob-primary zc-ob-start" onClick={onStart}>
          {t("onboarding.getStarted")}
        </button>
        <button type="button" className="zc-ob-plain" onClick={onPreview}>
          {t("onboarding.previewMode")}
        </button>
      </div>
    </section>
  );
}
