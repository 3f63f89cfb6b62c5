// The line shown while the server no longer accepts the signed-in session: earnings keep
// collecting on this PC, and "Sign in again" opens the sign-in dialog to send them.
import { pendingFor } from "../../core/grantOutbox";
import { formatZcAmount } from "./money";
import "./signInAgain.css";
import { t } from "../../i18n/translate";

export interface SignInAgainProps {
  userId: string;
  onSignIn: () => void;
  /** The title bar's compact form, or the home screen's full line. */
  variant: "titlebar" | "home";
}

export function SignInAgain({ userId, onSignIn, variant }: SignInAgainProps) {
  const waiting = pendingFor(userId);
  const text =
    variant === "titlebar"
      ? t("session.expired")
      : waiting > 0
        ? t("session.expiredSaved", { amount: formatZcAmount(waiting) })
        : t("session.expiredNew");
  return (
    <div className={`zc-signin-again zc-signin-again-${variant}`} role="status" data-signin-again={variant}>
      <span className="zc-signin-again-text" data-signin-again-text>
        {text}
      </span>
      <button
        type="button"
        className="zc-btn zc-signin-again-btn"
        title={variant === "titlebar" ? text : undefined}
        data-signin-again-button
        onClick={onSignIn}
      >
        {t("session.signInAgain")}
      </button>
    </div>
  );
}
