import { useEffect, useRef, useState } from "react";
import { LogIn, LogOut, Rocket, User, UserPlus, type LucideIcon } from "lucide-react";
import { siteLink } from "../../core/host";
import { openExternal } from "../shared/openExternal";
import { Tooltip } from "../shared/Tooltip";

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
  // Avatars are remote images; offline, the account icon stands in for a broken picture.
  const [brokenAvatar, setBrokenAvatar] = useState<string | null>(null);
  const rootRef = useRef<HTMLDivElement>(null);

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
  useEffect(() => {
    if (!signedIn) setMenuOpen(false);
  }, [signedIn]);

  if (!signedIn) {
    return (
      <Tooltip text="Sign into Zephion">
        <button type="button" className="zc-login-btn" aria-label="Sign In" onClick={onSignIn}>
          <LogIn size={20} />
        </button>
      </Tooltip>
    );
  }

  const rows: (MenuRow | "divider")[] = [
    { label: "View profile", icon: User, action: onViewProfile },
    {
      label: "Upgrade to Zephion+",
      icon: Rocket,
      tone: "upgrade",
      action: () => openExternal(siteLink("/tournaments/plans")),
    },
    { label: "Add a friend", icon: UserPlus, action: onAddFriend },
    "divider",
    { label: "Sign out", icon: LogOut, tone: "danger", action: onSignOut },
  ];

  return (
    <div className="zc-account" ref={rootRef}>
      <button
        type="button"
        className="zc-avatar-btn"
        aria-label="Account menu"
        aria-haspopup="menu"
        aria-expanded={menuOpen}
        onClick={() => setMenuOpen((o) => !o)}
      >
        {user.avatar && brokenAvatar !== user.avatar ? (
          <img
            src={user.avatar}
            alt=""
            width={32}
            height={32}
            draggable={false}
            onError={() => setBrokenAvatar(user.avatar ?? null)}
          />
        ) : (
          <User size={18} />
        )}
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
