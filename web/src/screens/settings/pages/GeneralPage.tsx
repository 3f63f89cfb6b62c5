import { useId } from "react";
import { useSetting } from "../../../hooks/useAccount";
import { PreferenceToggle, Row, SectionHeading } from "../parts";
import { CLOSE_BEHAVIORS, PREFERENCE_ROWS } from "../settingsTable";
import { t } from "../../../i18n/translate";

export function GeneralPage() {
  const [closeBehavior, setCloseBehavior] = useSetting("close_behavior");
  const titleId = useId();
  return (
    <>
      <SectionHeading title={t("settings.page.general")} description={t("settings.generalDesc")} />
      <PreferenceToggle row={PREFERENCE_ROWS.launch_on_startup} />
      <PreferenceToggle row={PREFERENCE_ROWS.start_minimized} />
      <Row
        title={t("settings.closeWindow")}
        description={t("settings.closeWindowDesc")}
        titleId={titleId}
      >
        <select
          id="setting-close-behavior"
          className="select zc-set-select"
          aria-labelledby={titleId}
          value={closeBehavior}
          onChange={(e) => setCloseBehavior(e.currentTarget.value)}
        >
          {CLOSE_BEHAVIORS.map((choice) => (
            <option key={choice.value} value={choice.value}>
              {choice.label}
            </option>
          ))}
        </select>
      </Row>
    </>
  );
}
