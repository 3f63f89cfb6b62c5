import { useRef, useState, type FormEvent } from "react";
import { loginWithPassword, registerAccount, type UserRecord } from "../../core/session";
import { CloseCircleIcon } from "../shared/CloseCircleIcon";
import { Modal } from "../shared/Modal";
import { useFocusTrap } from "../shared/useFocusTrap";
import { submitSignIn, type SignInFields } from "./signInSubmit";
import "./signin.css";
import { t } from "../../i18n/translate";

export interface SignInDialogProps {
  open: boolean;
  onClose: () => void;
  onSuccess: (user: UserRecord) => void;
}

/**
 * Password sign-in and registration for a guest in the main view. Its state lives as long as
 * the modal host: closing only hides it, so a reopened dialog shows what was left.
 */
export function SignInDialog({ open, onClose, onSuccess }: SignInDialogProps) {
  const [registerMode, setRegisterMode] = useState(false);
  const [fields, setFields] = useState<SignInFields>({ username: "", identity: "", password: "" });
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // A second submit before the first re-render must not send a second request.
  const running = useRef(false);
  const trapRef = useRef<HTMLDivElement>(null);
  useFocusTrap(trapRef, open);

  const set = (name: keyof SignInFields) => (e: { target: { value: string } }) =>
    setFields((f) => ({ ...f, [name]: e.target.value }));

  const chooseMode = (register: boolean) => {
    setRegisterMode(register);
    setError(null);
  };

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (running.current) return;
    running.current = true;
    setError(null);
    setBusy(true);
    try {
      const outcome = await submitSignIn(registerMode, fields, { loginWithPassword, registerAccount });
      if (outcome.ok) {
        onSuccess(outcome.user);
        onClose();
      } else {
        setError(outcome.message);
      }
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  const title = registerMode ? t("signin.join") : t("signin.welcomeBack");
  const submitText = busy ? t("signin.authenticating") : registerMode ? t("signin.createAccount") : t("signin.signIn");

  return (
    <Modal open={open} onClose={onClose} label={title} className="zc-signin-card">
      <div data-signin-dialog ref={trapRef}>
        <button type="button" className="zc-close zc-signin-close" aria-label={t("signin.close")} onClick={onClose}>
          <CloseCircleIcon size={20} />
        </button>
        <div className="zc-signin-head">
          <img src="/logo.png" alt="Zephion" />
          <h2 className="zc-dialog-title">{title}</h2>
          <p className="zc-dialog-lead">{t("signin.sync")}</p>
        </div>
        <div className="zc-signin-modes">
          <button
            type="button"
            aria-pressed={!registerMode}
            className={registerMode ? undefined : "zc-active"}
            onClick={() => chooseMode(false)}
          >
            {t("signin.signIn")}
          </button>
          <button
            type="button"
            aria-pressed={registerMode}
            className={registerMode ? "zc-active" : undefined}
            onClick={() => chooseMode(true)}
          >
            {t("signin.createAccount")}
          </button>
        </div>
        {error !== null && (
          <div className="zc-signin-error" role="alert" data-error>
            {error}
          </div>
        )}
        <form className="zc-signin-form" onSubmit={(e) => void submit(e)}>
          {registerMode && (
            <label className="zc-signin-group">
              <span>{t("signin.username")}</span>
              <input
                name="username"
                autoComplete="username"
                placeholder={t("signin.usernamePlaceholder")}
                required
                value={fields.username}
                onChange={set("username")}
              />
            </label>
          )}
          <label className="zc-signin-group">
            <span>{registerMode ? t("signin.email") : t("signin.emailOrUsername")}</span>
            <input
              name="identity"
              type={registerMode ? "email" : "text"}
              autoComplete={registerMode ? "email" : "username"}
              placeholder={registerMode ? "player@example.com" : t("signin.identityPlaceholder")}
              required
              value={fields.identity}
              onChange={set("identity")}
            />
          </label>
          <label className="zc-signin-group">
            <span>{t("signin.password")}</span>
            <input
              name="password"
              type="password"
              autoComplete={registerMode ? "new-password" : "current-password"}
              placeholder={t("signin.passwordPlaceholder")}
              required
              value={fields.password}
              onChange={set("password")}
            />
          </label>
          <button type="submit" className="zc-signin-submit" disabled={busy}>
            {submitText}
          </button>
        </form>
      </div>
    </Modal>
  );
}
