import { useEffect, useRef, useState, type FormEvent } from "react";
import { createPortal } from "react-dom";
import { Laptop } from "lucide-react";
import { messageOf } from "../../core/values";
import { loginWithPassword, registerAccount, type UserRecord } from "../../core/session";
import { useBrowserSignIn } from "../../hooks/useBrowserSignIn";
import { shortDeviceId } from "./onboardingLogic";
import { SigningInOverlay } from "./SigningInOverlay";
import { t } from "../../i18n/translate";

export interface AccountStepProps {
  deviceId: string;
  autoStartup: boolean;
  minimizeToTray: boolean;
  onAutoStartupChange: (value: boolean) => void;
  onMinimizeToTrayChange: (value: boolean) => void;
  onSignedIn: (user: UserRecord) => void;
  onBack: () => void;
  onPreview: () => void;
}

export function AccountStep(props: AccountStepProps) {
  const { deviceId, autoStartup, minimizeToTray, onSignedIn } = props;
  const [registerMode, setRegisterMode] = useState(false);
  const [username, setUsername] = useState("");
  const [identity, setIdentity] = useState("");
  const [password, setPassword] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  // A second submit before the first re-render must not start a second request.
  const running = useRef(false);
  const alive = useRef(true);

  const browser = useBrowserSignIn(onSignedIn, setError);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (running.current) return;
    running.current = true;
    setError("");
    setBusy(true);
    try {
      const user = registerMode
        ? await registerAccount(username, identity, password)
        : await loginWithPassword(identity, password);
      onSignedIn(user);
    } catch (err) {
      if (alive.current) setError(messageOf(err) || t("onboarding.connectFailed"));
    } finally {
      running.current = false;
      if (alive.current) setBusy(false);
    }
  };

  const flipMode = () => {
    setRegisterMode((m) => !m);
    setError("");
  };

  const submitText = busy
    ? registerMode
      ? t("onboarding.creatingAccount")
      : t("onboarding.signingIn")
    : registerMode
      ? t("onboarding.createAndFinish")
      : t("onboarding.signInAndFinish");

  return (
    <section className="zc-ob-account" data-step="account">
      <header className="zc-ob-head">
        <p className="zc-ob-eyebrow">{t("onboarding.accountEyebrow")}</p>
        <h1 className="zc-ob-title">{t("onboarding.accountTitle")}</h1>
        <p className="zc-ob-subtitle">{t("onboarding.accountSubtitle")}</p>
      </header>
      <button type="button" className="zc-ob-browser-btn" onClick={() => void browser.startFlow()}>
        <img src="/logo.png" alt="" />
        {t("onboarding.continueWithZephion")}
      </button>
      <div className="zc-ob-divider">
        <span>{t("onboarding.orEmail")}</span>
      </div>
      {error !== "" && (
        <div className="zc-ob-error" role="alert" data-error>
          {error}
        </div>
      )}
      <form className="zc-ob-form" onSubmit={(e) => void submit(e)}>
        {registerMode && (
          <input
            className="zc-ob-input"
            name="username"
            autoComplete="username"
            placeholder={t("onboarding.usernamePlaceholder")}
            aria-label={t("onboarding.username")}
            required
            disabled={busy}
            value={username}
            onChange={(e) => setUsername(e.target.value)}
          />
        )}
        <input
          className="zc-ob-input"
          name="identity"
          type={registerMode ? "email" : "text"}
          autoComplete={registerMode ? "email" : "username"}
          placeholder={registerMode ? t("onboarding.email") : t("onboarding.emailOrUsername")}
          aria-label={registerMode ? t("onboarding.email") : t("onboarding.emailOrUsername")}
          required
          disabled={busy}
          value={identity}
          onChange={(e) => setIdentity(e.target.value)}
        />
        <input
          className="zc-ob-input"
          name="password"
          type="password"
          autoComplete={registerMode ? "new-password" : "current-password"}
          placeholder={registerMode ? t("onboarding.passwordPlaceholder") : t("onboarding.password")}
          aria-label={t("onboarding.password")}
          required
          disabled={busy}
          value={password}
          onChange={(e) => setPassword(e.target.value)}
        />
        <button type="submit" className="zc-ob-primary zc-ob-submit" disabled={busy}>
          {submitText}
        </button>
      </form>
      <button type="button" className="zc-ob-switch" onClick={flipMode}>
        {registerMode ? t("onboarding.haveAccount") : t("onboarding.newAccount")}
      </button>
      <div className="zc-ob-device" data-device-row>
        <span className="zc-ob-device-name">
          <Laptop size={15} aria-hidden="true" />
          {t("onboarding.thisPc", { id: shortDeviceId(deviceId) })}
        </span>
        <span className="zc-ob-device-switches">
          <label className="zc-ob-toggle">
            <input
              type="checkbox"
              role="switch"
              className="toggle toggle-success toggle-xs"
              data-switch="startup"
              checked={autoStartup}
              onChange={(e) => props.onAutoStartupChange(e.target.checked)}
            />
            {t("onboarding.startup")}
          </label>
          <label className="zc-ob-toggle">
            <input
              type="checkbox"
              role="switch"
              className="toggle toggle-success toggle-xs"
              data-switch="tray"
              checked={minimizeToTray}
              onChange={(e) => props.onMinimizeToTrayChange(e.target.checked)}
            />
            {t("onboarding.tray")}
          </label>
        </span>
      </div>
      <nav className="zc-ob-nav">
        <button type="button" className="zc-ob-plain" onClick={props.onBack}>
          {t("onboarding.back")}
        </button>
        <button type="button" className="zc-ob-link" onClick={props.onPreview}>
          {t("onboarding.previewMode")}
        </button>
      </nav>
      {browser.isModalOpen &&
        createPortal(
          <SigningInOverlay
            onCancel={() => void browser.handleCancel()}
            onOpenAgain={() => void browser.handleOpenAgain()}
          />,
          document.body,
        )}
    </section>
  );
}
