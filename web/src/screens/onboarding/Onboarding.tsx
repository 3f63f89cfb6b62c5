import type { UserRecord } from "../../core/session";
import { ResizeHandles } from "../chrome/ResizeHandles";
import { TitleBar } from "../chrome/TitleBar";

export interface OnboardingProps {
  user: UserRecord;
  onComplete: (user: UserRecord) => void;
}

/** First-run gate; until the full setup flow lands it can only finish in preview. */
export function Onboarding({ user, onComplete }: OnboardingProps) {
  return (
    <div className="zc-onboarding" data-onboarding>
      <ResizeHandles />
      <TitleBar onboarding />
      <div className="zc-onboarding-body">
        <div className="zc-placeholder-card">
          <h1 className="zc-placeholder-title">Welcome to Zephion</h1>
          <p className="zc-placeholder-text">Play the games you love and earn ZephiCoins while you do.</p>
          <button type="button" className="btn btn-primary btn-sm rounded-full" onClick={() => onComplete(user)}>
            Preview mode
          </button>
        </div>
      </div>
    </div>
  );
}
