import { useEffect, useState } from "react";
import { CircleCheck } from "lucide-react";
import { detectLinkedAccounts, type LinkedAccounts } from "../../../core/friends";
import { siteLink } from "../../../core/host";
import { fallbackAvatar, getCurrentUser, GUEST_ID } from "../../../core/session";
import { Avatar } from "../../shared/Avatar";
import { openExternal } from "../../shared/openExternal";
import { Row, SecondaryButton, SectionHeading } from "../parts";
import { openInSystemBrowser } from "../systemBrowser";
import { DiscordMark, GoogleMark } from "./brandMarks";
import { t } from "../../../i18n/translate";

const PROVIDERS = [
  { id: "google", title: "Google", description: () => t("settings.providerGoogle"), Mark: GoogleMark },
  { id: "discord", title: "Discord", description: () => t("settings.providerDiscord"), Mark: DiscordMark },
] as const;

export function ProfilePage() {
  // Read when the page is shown; the page is rebuilt each time it comes back.
  const [user] = useState(getCurrentUser);
  const isGuest = user.id === GUEST_ID || !user.id;
  const [linked, setLinked] = useState<LinkedAccounts>({ google: false, discord: false });

  useEffect(() => {
    if (isGuest) return;
    let live = true;
    detectLinkedAccounts(user.id)
      .then((flags) => {
        if (live) setLinked(flags);
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [isGuest, user.id]);

  const settingsUrl = siteLink("/dashboard/settings");

  return (
    <>
      <SectionHeading title={t("settings.profile")} description={t("settings.profileDesc")} />
      <div className="zc-set-profile-box" data-settings-profile-box>
        <Avatar
          className="zc-set-profile-avatar"
          src={fallbackAvatar(user.avatar, user.username || "guest")}
          name={user.username}
          size={56}
        />
        <div className="zc-set-profile-text">
          <div className="zc-set-profile-name" data-settings-profile-name>
            {user.username}
          </div>
          <div className="zc-set-profile-sub" data-settings-profile-sub>
            {isGuest ? t("settings.guestSub") : user.email}
          </div>
        </div>
        <SecondaryButton id="profile-edit" onClick={() => openExternal(settingsUrl)}>
          {isGuest ? t("settings.signIn") : t("settings.editOnWebsite")}
        </SecondaryButton>
      </div>

      <div className="zc-set-subsection">
        <SectionHeading title={t("settings.connectedAccounts")} />
        {PROVIDERS.map(({ id, title, description, Mark }) => (
          <Row key={id} title={title} description={description()}>
            {linked[id] ? (
              <span className="zc-set-connected" data-connected={id}>
                <CircleCheck size={16} aria-hidden="true" />
                {t("settings.connected")}
              </span>
            ) : (
              <SecondaryButton id={`connect-${id}`} onClick={() => openInSystemBrowser(settingsUrl)}>
                <Mark />
                {t("settings.connect")}
              </SecondaryButton>
            )}
          </Row>
        ))}
      </div>
    </>
  );
}
