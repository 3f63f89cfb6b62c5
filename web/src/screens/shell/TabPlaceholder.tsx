import { TabCanvas } from "../shared/TabCanvas";
import { tabLabel } from "../shared/navigationHistory";
import { t } from "../../i18n/translate";

/** Stands in for a tab whose screen is not built yet. */
export function TabPlaceholder({ tab }: { tab: string }) {
  return (
    <TabCanvas tab={tab}>
      <div className="zc-placeholder-card">
        <h1 className="zc-placeholder-title">{tabLabel(tab)}</h1>
        <p className="zc-placeholder-text">{t("tabs.onItsWay")}</p>
      </div>
    </TabCanvas>
  );
}
