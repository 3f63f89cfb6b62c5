import { useEffect, useRef, useState, type ComponentType } from "react";
import {
  Bell,
  Gamepad,
  Globe,
  Monitor,
  Palette,
  Settings as SettingsIcon,
  ShieldKeyhole,
  User,
  type LucideIcon,
} from "lucide-react";
import { hostConfig } from "../../core/host";
import { useThemeState } from "../../hooks/useAccount";
import { CloseCircleIcon } from "../shared/CloseCircleIcon";
import { useDismiss } from "../shared/useDismiss";
import { useFocusTrap } from "../shared/useFocusTrap";
import { AppearancePage } from "./pages/AppearancePage";
import { GamesPage } from "./pages/GamesPage";
import { GeneralPage } from "./pages/GeneralPage";
import { LanguagePage } from "./pages/LanguagePage";
import { NotificationsPage } from "./pages/NotificationsPage";
import { OverlayPage } from "./pages/OverlayPage";
import { PrivacyPage } from "./pages/PrivacyPage";
import { ProfilePage } from "./pages/ProfilePage";
import { SETTINGS_PAGES, settingsPageOrDefault, type SettingsPageId } from "./settingsTable";
import "./settings.css";
import { t } from "../../i18n/translate";

export type SettingsTabId = SettingsPageId;

export interface SettingsDialogProps {
  open: boolean;
  onClose: () => void;
  initialTab: SettingsTabId;
}

const PAGE_ICONS: Record<SettingsPageId, LucideIcon> = {
  appearance: Palette,
  language: Globe,
  general: SettingsIcon,
  notifications: Bell,
  overlay: Monitor,
  games: Gamepad,
  profile: User,
  privacy: ShieldKeyhole,
};

const GROUPS = ["Display", "App", "Games", "Account"] as const;

const SIMPLE_PAGES: Partial<Record<SettingsPageId, ComponentType>> = {
  language: LanguagePage,
  general: GeneralPage,
  notifications: NotificationsPage,
  overlay: OverlayPage,
  games: GamesPage,
  profile: ProfilePage,
  privacy: PrivacyPage,
};

export function SettingsDialog({ open, onClose, initialTab }: SettingsDialogProps) {
  if (!open) return null;
  return <OpenSettings onClose={onClose} initialTab={initialTab} />;
}

function OpenSettings({ onClose, initialTab }: Omit<SettingsDialogProps, "open">) {
  const [page, setPage] = useState<SettingsPageId>(() => settingsPageOrDefault(initialTab));
  // A new initial page from the shell while open moves there.
  const [askedTab, setAskedTab] = useState(initialTab);
  if (askedTab !== initialTab) {
    setAskedTab(initialTab);
    setPage(settingsPageOrDefault(initialTab));
  }
  // Held for the dialog's life, so "Sync with system" follows the OS on every page.
  const theme = useThemeState();
  const layerRef = useRef<HTMLDivElement>(null);
  useDismiss(layerRef, onClose);
  const [about] = useState(hostConfig);

  const panelRef = useRef<HTMLDivElement>(null);
  useFocusTrap(panelRef);
  // Keyboard users start inside the dialog, on the page it opened at.
  const [openedAt] = useState(() => settingsPageOrDefault(initialTab));
  useEffect(() => {
    panelRef.current?.querySelector<HTMLElement>(`#settings-tab-${openedAt}`)?.focus();
  }, [openedAt]);

  const Simple = SIMPLE_PAGES[page];

  return (
    // Pointer-only: the keyboard closes the dialog with Escape (useDismiss) or its close button.
    // eslint-disable-next-line jsx-a11y/click-events-have-key-events, jsx-a11y/no-static-element-interactions
    <div
      ref={layerRef}
      className="zc-set-backdrop"
      data-settings-backdrop
      data-dialog-layer
      onClick={(e) => {
        // A press on the backdrop itself, not one that bubbled up from the panel.
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div
        ref={panelRef}
        className="zc-set-panel"
        role="dialog"
        aria-modal="true"
        aria-labelledby="settings-title"
        tabIndex={-1}
        data-settings-dialog
      >
        <div className="zc-set-header">
          <h2 id="settings-title" className="zc-set-title">
            {t("settings.title")}
          </h2>
          <button type="button" id="settings-close" className="zc-set-close" aria-label={t("settings.close")} onClick={onClose}>
            <CloseCircleIcon size={22} />
          </button>
        </div>
        <div className="zc-set-body">
          <nav className="zc-set-nav" aria-label={t("settings.pagesNav")}>
            <div className="zc-set-nav-groups">
              {GROUPS.map((group) => (
                <div key={group} className="zc-set-nav-group">
                  <div className="zc-set-nav-label">{t(`settings.group.${group}`)}</div>
                  {SETTINGS_PAGES.filter((p) => p.group === group).map((entry) => {
                    const Icon = PAGE_ICONS[entry.id];
                    const current = entry.id === page;
                    return (
                      <button
                        key={entry.id}
                        type="button"
                        id={`settings-tab-${entry.id}`}
                        className={`zc-set-nav-btn${current ? " zc-current" : ""}`}
                        aria-current={current ? "page" : undefined}
                        onClick={() => setPage(entry.id)}
                      >
                        <Icon size={20} aria-hidden="true" />
                        <span className="zc-set-nav-text">{entry.label}</span>
                        {entry.badge && <span className="zc-pill zc-set-badge">{entry.badge}</span>}
                      </button>
                    );
                  })}
                </div>
              ))}
            </div>
            <div className="zc-set-about">
              <img src="/logo.png" alt="Zephion" width={28} height={28} className="zc-set-about-logo" />
              <div>
                <div className="zc-set-about-name">{t("settings.aboutName", { version: about.version })}</div>
                {about.os && (
                  <div className="zc-set-about-os" title={about.os}>
                    {about.os}
                  </div>
                )}
              </div>
            </div>
          </nav>
          {/* Keyed by page: every page is built afresh each time it is shown. */}
          <section key={page} className="zc-set-page" data-settings-page={page} aria-labelledby={`settings-tab-${page}`}>
            {page === "appearance" ? (
              <AppearancePage theme={theme.theme} setTheme={theme.setTheme} />
            ) : (
              Simple && <Simple />
            )}
          </section>
        </div>
      </div>
    </div>
  );
}
