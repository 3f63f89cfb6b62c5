import { emit } from "../../../core/events";
import { PreferenceToggle, Row, SectionHeading } from "../parts";
import { PREFERENCE_ROWS } from "../settingsTable";

export function OverlayPage() {
  return (
    <>
      <SectionHeading
        title="Overlay & Performance"
        description="Control the in-game overlay and how much your PC gives to Zephion."
      />
      <PreferenceToggle row={PREFERENCE_ROWS.overlay_enabled} />
      <Row title="Overlay hotkey" description="Press this shortcut in-game to open or hide the overlay.">
        <span className="zc-set-hotkey">
          <kbd className="zc-keycap">Shift</kbd>
          <span className="zc-set-plus">+</span>
          <kbd className="zc-keycap">Tab</kbd>
          <button
            type="button"
            className="zc-set-primary-sm"
            data-preview-hud
            onClick={() => emit("zephi_toggle_overlay")}
          >
            Preview HUD
          </button>
        </span>
      </Row>
      <PreferenceToggle row={PREFERENCE_ROWS.performance_mode} />
      <PreferenceToggle row={PREFERENCE_ROWS.hardware_acceleration} />
    </>
  );
}
