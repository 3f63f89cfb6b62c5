import { useState } from "react";
import { Laptop } from "lucide-react";
import { getCurrentUser, getDeviceId } from "../../../core/session";
import { PreferenceToggle, SectionHeading } from "../parts";
import { maskDeviceId, PREFERENCE_ROWS } from "../settingsTable";

export function PrivacyPage() {
  const [user] = useState(getCurrentUser);
  const [deviceId] = useState(getDeviceId);
  return (
    <>
      <SectionHeading
        title="Registered device"
        description="Only one PC can earn ZephiCoins per account. This protects rewards from abuse."
      />
      <div className="zc-set-device-box" data-device-box>
        <span className="zc-set-device-tile" aria-hidden="true">
          <Laptop size={26} />
        </span>
        <div className="zc-set-device-text">
          <div className="zc-set-device-name">This PC</div>
          <div className="zc-set-device-id" data-device-id>
            {maskDeviceId(deviceId)}
          </div>
        </div>
        <span className="zc-set-badge" data-device-registered>
          {user.isDesktopRegistered === true ? "Registered" : "Not registered"}
        </span>
      </div>
      <div className="zc-set-subsection">
        <SectionHeading title="Data & privacy" />
        <PreferenceToggle row={PREFERENCE_ROWS.share_analytics} />
        <PreferenceToggle row={PREFERENCE_ROWS.public_stats} />
      </div>
    </>
  );
}
