import { RevealTitle } from "./RevealTitle";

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
      <p className="zc-ob-eyebrow">WELCOME TO ZEPHION</p>
      <RevealTitle text="Play games, earn rewards" />
      <div className="zc-ob-welcome-actions">
        <button type="button" className="zc-ob-primary zc-ob-start" onClick={onStart}>
          Get started
        </button>
        <button type="button" className="zc-ob-plain" onClick={onPreview}>
          Preview mode
        </button>
      </div>
    </section>
  );
}
