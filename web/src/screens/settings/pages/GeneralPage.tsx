import { useId } from "react";
import { useSetting } from "../../../hooks/useAccount";
import { PreferenceToggle, Row, SectionHeading } from "../parts";
import { CLOSE_BEHAVIORS, PREFERENCE_ROWS } from "../settingsTable";

export function GeneralPage() {
  const [closeBehavior, setCloseBehavior] = useSetting("close_behavior", "tray");
  const titleId = useId();
  return (
    <>
      <SectionHeading title="General" description="Control how Zephion starts and runs on your PC." />
      <PreferenceToggle row={PREFERENCE_ROWS.launch_on_startup} />
      <PreferenceToggle row={PREFERENCE_ROWS.start_minimized} />
      <Row
        title="When I close the window"
        description="Keep Zephion running in the tray to keep tracking your games, or quit completely."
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
