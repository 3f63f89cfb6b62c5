import { emit } from "../../../core/events";
import { PreferenceToggle, Row, SectionHeading } from "../parts";
import { PREFERENCE_ROWS } from "../settingsTable";
import { t } from "../../../i18n/translate";

export function OverlayPage() {
  return (
    <>
      <SectionHeading
        title={t("settings.page.overlay")}
        description={t("settings.overlayDesc")}
      />
      <PreferenceToggle row={PREFERENCE_ROWS.overlay_enabled} />
      <Row title={t("settings.overlayHotkey")} description={t("settings.overlayHotkeyDesc")}>
        <span className="zc-set-hotkey" dir="ltr">
          <kbd className="zc-keycap">Shift</kbd>
          <span className="zc-set-plus">+</span>
          <kbd className="zc-keycap">Tab</kbd>
          <button
            type="button"
            className="zc-btn zc-set-primary-sm"
            data-preview-hud
            onClick={() => emit("zephi_toggle_overlay")}
          >
            {t("settings.previewHud")}
          </button>
        </span>
      </Row>
      <PreferenceToggle row={PREFERENCE_ROWS.performance_mode} />
      <PreferenceToggle row={PREFERENCE_ROWS.hardware_acceleration} />
    </>
  );
}
