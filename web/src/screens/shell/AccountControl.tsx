import { useEffect, useRef, useState } from "react";
import { LogIn, LogOut, Rocket, User, UserPlus, type LucideIcon } from "lucide-react";
import { siteLink } from "../../core/host";
import { openExternal } from "../shared/openExternal";
import { Avatar } from "../shared/Avatar";
import { Tooltip } from "../shared/Tooltip";
import { t } from "../../i18n/translate";

export interface AccountControlProps {
  user: { isPlatformAuth?: boolean; avatar?: string; username?: string };
  onSignIn: () => void;
  onViewProfile: () => void;
  onAddFriend: () => void;
  onSignOut: () => void;
}

interface MenuRow {
  label: string;
  icon: LucideIcon;
  tone?: "upgrade" | "danger";
  action: () => void;
}

export function AccountControl({ user, onSignIn, onViewProfile, onAddFriend, onSignOut }: AccountControlProps) {
  const [menuOpen, setMenuOpen] = useState(false);
  const rootRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (!menuOpen) return;
    const onPress = (e: MouseEvent) => {
      if (!rootRef.current?.contains(e.target as Node)) setMenuOpen(false);
    };
    // Capture phase: controls that stop their press from bubbling (the window buttons) still close it.
    document.addEventListener("mousedown", onPress, true);
    return () => document.removeEventListener("mousedown", onPress, true);
  }, [menuOpen]);

  // A sign-out turns the control into the guest button; the menu must not reopen with it.
  const signedIn = user.isPlatformAuth === true;
  if (!signedIn && menuOpen) setMenuOpen(false);

  if (!signedIn) {
    return (
      <Tooltip text={t("account.signInTooltip")}>
        <button type="button" className="zc-login-btn" aria-label={t("account.signIn")} onClick={onSignIn}>
          <LogIn size={20} />
        </button>
      </Tooltip>
    );
  }

  const rows: (MenuRow | "divider")[] = [
    { label: t("account.viewProfile"), icon: User, action: onViewProfile },
    {
      label: t("account.upgrade"),
      icon: Rocket,
      tone: "upgrade",
      action: () => openExternal(siteLink("/tournaments/plans")),
    },
    { label: t("account.addFriend"), icon: UserPlus, action: onAddFriend },
    "divider",
    { label: t("account.signOut"), icon: LogOut, tone: "danger", action: onSignOut },
  ];

  return (
    <div className="zc-account" ref={rootRef}>
      <button
        type="button"
        ref={buttonRef}
        className="zc-avatar-btn"
        aria-label={t("account.menu")}
        aria-haspopup="menu"
        aria-expanded={menuOpen}
        onClick={() => setMenuOpen((o) => !o)}
      >
        {/* Avatars are remote images; offline, the initials stand in for a broken picture. */}
        <Avatar src={user.avatar ?? ""} name={user.username} size={32} />
      </button>
      {menuOpen && (
        <div className="zc-user-menu" role="menu" data-user-menu>
          {rows.map((row, i) =>
            row === "divider" ? (
              <div key={`d${i}`} className="zc-menu-divider" role="separator" />
            ) : (
              <button
                key={row.label}
                type="button"
                role="menuitem"
                className={`zc-menu-row${row.tone ? ` zc-${row.tone}` : ""}`}
                onClick={() => {
                  setMenuOpen(false);
                  // The row goes with the menu: a dialog it opens hands focus back to the avatar.
                  buttonRef.current?.focus();
                  row.action();
                }}
              >
                <row.icon size={17} />
                <span>{row.label}</span>
              </button>
            ),
          )}
        </div>
      )}
    </div>
  );
}
