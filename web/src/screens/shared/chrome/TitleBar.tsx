import { useEffect, useLayoutEffect, useRef, useState, type MouseEvent, type RefObject } from "react";
import { useSetting } from "../../../hooks/useAccount";
import { ChevronLeft, ChevronRight, type LucideIcon } from "lucide-react";
import { getActiveSession } from "../../../core/play";
import { listen } from "../../../core/events";
import { CoinIcon } from "../CoinIcon";
import { SignInAgain } from "../SignInAgain";
import { fiatEstimate, formatZcAmount } from "../money";
import { tabLabel } from "../navigationHistory";
import { statusPill, type SessionLike } from "./statusPill";
import { titleBarPressAction } from "./titleBarPress";
import { startDragging, toggleMaximize } from "./windowOps";
import { WindowControls } from "./WindowControls";
import { t } from "../../../i18n/translate";

export interface TitleBarProps {
  user?: { id?: string; zephiCoins?: number } | null;
  /** The server no longer accepts the session: the line with "Sign in again". */
  sessionLapsed?: boolean;
  onSignIn?: () => void;
  activeTab?: string;
  canGoBack?: boolean;
  canGoForward?: boolean;
  onBack?: () => void;
  onForward?: () => void;
  onOpenQuests?: () => void;
  onboarding?: boolean;
}

function useCurrentSession(): SessionLike | null {
  const [session, setSession] = useState<SessionLike | null>(() => getActiveSession() ?? null);
  useEffect(() => {
    const offStarted = listen("zephi_session_started", (record) => setSession(record ?? null));
    const offStopped = listen("zephi_session_stopped", () => setSession(null));
    return () => {
      offStarted();
      offStopped();
    };
  }, []);
  return session;
}

function StatusPill() {
  const pill = statusPill(useCurrentSession());
  return (
    <div className={`zc-status-pill${pill.live ? " zc-live" : ""}`} data-status-pill>
      <span className="zc-status-dot" />
      <span className="zc-status-text" data-status-text title={pill.text}>
        {pill.text}
      </span>
    </div>
  );
}

// The status pill is centred in the window; it may use what the wider side leaves free.
// The sides' widths change with the tab label and the balance, so they are measured.
function useSideWidth(bar: RefObject<HTMLElement | null>): void {
  useLayoutEffect(() => {
    const el = bar.current;
    const left = el?.querySelector<HTMLElement>(".zc-titlebar-left");
    const right = el?.querySelector<HTMLElement>(".zc-titlebar-right");
    if (!el || !left || !right) return;
    const update = () => {
      el.style.setProperty("--titlebar-side", `${Math.ceil(Math.max(left.offsetWidth, right.offsetWidth))}px`);
    };
    update();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(update);
    observer.observe(left);
    observer.observe(right);
    return () => observer.disconnect();
  }, [bar]);
}

interface NavArrowProps {
  title: string;
  label: string;
  icon: LucideIcon;
  enabled: boolean;
  onClick?: () => void;
}

function NavArrow({ title, label, icon: Icon, enabled, onClick }: NavArrowProps) {
  return (
    <button
      type="button"
      className="zc-nav-arrow"
      title={title}
      aria-label={label}
      disabled={!enabled}
      onClick={onClick}
    >
      <Icon size={10} strokeWidth={2.5} className="zc-mirror" />
    </button>
  );
}

export function TitleBar({
  user,
  activeTab = "home",
  canGoBack = false,
  canGoForward = false,
  onBack,
  onForward,
  onOpenQuests,
  onboarding = false,
  sessionLapsed = false,
  onSignIn,
}: TitleBarProps) {
  const onMouseDown = (e: MouseEvent<HTMLElement>) => {
    const action = titleBarPressAction(e.nativeEvent);
    if (action === "toggle-maximize") void toggleMaximize();
    else if (action === "drag") void startDragging();
  };
  const showUserParts = !onboarding && !!user;
  const [showBalance] = useSetting("titlebar_balance");
  const balance = user?.zephiCoins ?? 0;
  const bar = useRef<HTMLElement>(null);
  useSideWidth(bar);

  return (
    // The drag and double-click area of a frameless window; the window controls carry the keyboard.
    // eslint-disable-next-line jsx-a11y/no-static-element-interactions
    <header ref={bar} className="zc-titlebar" data-titlebar data-drag-region onMouseDown={onMouseDown}>
      <div className="zc-titlebar-left">
        <div className="zc-brand">
          <img src="/logo.png" alt="Zephion" width={28} height={28} draggable={false} />
          <span className="zc-wordmark">zephion</span>
        </div>
        {!onboarding && (
          <>
            <div className="zc-nav-arrows" data-nav-arrows>
              <NavArrow title={t("chrome.goBack")} label={t("chrome.back")} icon={ChevronLeft} enabled={canGoBack} onClick={onBack} />
              <NavArrow
                title={t("chrome.goForward")}
                label={t("chrome.forward")}
                icon={ChevronRight}
                enabled={canGoForward}
                onClick={onForward}
              />
            </div>
            <svg className="zc-crumb-divider zc-mirror" width="9" height="9" viewBox="0 0 9 9" aria-hidden="true">
              <path d="M2 0.5 L7.5 4.5 L2 8.5 Z" fill="currentColor" />
            </svg>
            <span className="zc-tab-label" data-tab-label>
              {tabLabel(activeTab)}
            </span>
          </>
        )}
      </div>
      <div className="zc-titlebar-center">{showUserParts && <StatusPill />}</div>
      <div className="zc-titlebar-right">
        {showUserParts && sessionLapsed && onSignIn && (
          <SignInAgain userId={user?.id ?? ""} onSignIn={onSignIn} variant="titlebar" />
        )}
        {showUserParts && onOpenQuests && showBalance !== false && (
          <button type="button" className="zc-coin-pill" data-coin-pill onClick={onOpenQuests}>
            <CoinIcon size={16} />
            <span data-coin-text dir="ltr">
              {formatZcAmount(balance)} ZC <span className="zc-coin-fiat">(${fiatEstimate(balance)})</span>
            </span>
          </button>
        )}
        <WindowControls onboarding={onboarding} />
      </div>
    </header>
  );
}
