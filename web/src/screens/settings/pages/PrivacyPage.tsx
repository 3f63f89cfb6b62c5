import { useState } from "react";
import { Laptop } from "lucide-react";
import { getCurrentUser, getDeviceId } from "../../../core/session";
import { PreferenceToggle, SectionHeading } from "../parts";
import { maskDeviceId, PREFERENCE_ROWS } from "../settingsTable";
import { t } from "../../../i18n/translate";

export function PrivacyPage() {
  const [user] = useState(getCurrentUser);
  const [deviceId] = useState(getDeviceId);
  return (
    <>
      <SectionHeading
        title={t("settings.registeredDevice")}
        description={t("settings.registeredDeviceDesc")}
      />
      <div className="zc-set-device-box" data-device-box>
        <span className="zc-set-device-tile" aria-hidden="true">
          <Laptop size={26} />
        </span>
        <div className="zc-set-device-text">
          <div className="zc-set-device-name">{t("settings.thisPc")}</div>
          <div className="zc-set-device-id" data-device-id dir="ltr">
            {maskDeviceId(deviceId)}
          </div>
        </div>
        <span className="zc-pill zc-set-badge" data-device-registered>
          {user.isDesktopRegistered === true ? t("settings.registered") : t("settings.notRegistered")}
        </span>
      </div>
      <div className="zc-set-subsection">
        <SectionHeading title={t("settings.dataPrivacy")} />
        <PreferenceToggle row={PREFERENCE_ROWS.share_analytics} />
        <PreferenceToggle row={PREFERENCE_ROWS.public_stats} />
      </div>
    </>
  );
}
