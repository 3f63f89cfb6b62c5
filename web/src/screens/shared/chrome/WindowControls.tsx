import { useEffect, useState, type MouseEvent } from "react";
import { readSetting } from "../../../core/settings";
import { decideClose } from "./closeDecision";
import { closeWindow, hideWindow, isMaximized, minimize, toggleMaximize } from "./windowOps";
import { t } from "../../../i18n/translate";

// Pressing a control must never start a drag or a maximize toggle on the title bar.
const stop = (e: MouseEvent) => e.stopPropagation();

function MinimizeIcon() {
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <rect x="1" y="5.2" width="10" height="1.6" rx="0.8" fill="currentColor" />
    </svg>
  );
}

function MaximizeIcon() {
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <rect x="1.5" y="1.5" width="9" height="9" rx="1.5" fill="none" stroke="currentColor" strokeWidth="1.4" />
    </svg>
  );
}

function RestoreIcon() {
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <rect x="3.5" y="1.5" width="7" height="7" rx="1.2" fill="none" stroke="currentColor" strokeWidth="1.3" />
      <rect x="1.5" y="3.5" width="7" height="7" rx="1.2" fill="var(--bg-shell)" stroke="currentColor" strokeWidth="1.3" />
    </svg>
  );
}

function CloseIcon() {
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <path
        d="M2.2 2.2 L9.8 9.8 M9.8 2.2 L2.2 9.8"
        stroke="currentColor"
        strokeWidth="1.5"
        strokeLinecap="round"
        fill="none"
      />
    </svg>
  );
}

export function WindowControls({ onboarding = false }: { onboarding?: boolean }) {
  const [maximized, setMaximized] = useState(false);

  useEffect(() => {
    let alive = true;
    const sync = () => {
      void isMaximized().then((m) => {
        if (alive && m !== undefined) setMaximized(m);
      });
    };
    sync();
    window.addEventListener("resize", sync);
    return () => {
      alive = false;
      window.removeEventListener("resize", sync);
    };
  }, []);

  const onMaximize = async () => {
    if (await toggleMaximize()) setMaximized((m) => !m);
  };

  const onClose = () => {
    // Read at the moment of the press: the setting may have changed since the last one.
    const action = decideClose(readSetting("close_behavior"), onboarding);
    void (action === "hide" ? hideWindow() : closeWindow());
  };

  const maxLabel = maximized ? t("chrome.restore") : t("chrome.maximize");
  return (
    // Not a control: it only keeps its buttons' presses from reaching the title bar.
    // eslint-disable-next-line jsx-a11y/click-events-have-key-events, jsx-a11y/no-static-element-interactions
    <div className="zc-window-controls" data-window-controls onMouseDown={stop} onClick={stop}>
      <button
        type="button"
        className="zc-window-btn"
        title={t("chrome.minimize")}
        aria-label={t("chrome.minimize")}
        onClick={() => void minimize()}
      >
        <MinimizeIcon />
      </button>
      <button type="button" className="zc-window-btn" title={maxLabel} aria-label={maxLabel} onClick={onMaximize}>
        {maximized ? <RestoreIcon /> : <MaximizeIcon />}
      </button>
      <button type="button" className="zc-window-btn zc-window-close" title={t("chrome.close")} aria-label={t("chrome.close")} onClick={onClose}>
        <CloseIcon />
      </button>
    </div>
  );
}
