import { ChevronRight, ShoppingBag } from "lucide-react";
import { GIFTCARDS_PATH, openSitePage } from "../shared/sitePages";
import { t } from "../../i18n/translate";

/** A row that opens the web store's gift cards. */
export function StoreShortcut() {
  return (
    <button type="button" className="zc-store" data-store-shortcut onClick={() => openSitePage(GIFTCARDS_PATH)}>
      <span className="zc-store-tile">
        <ShoppingBag size={18} aria-hidden="true" />
      </span>
      <span className="zc-row-text">
        <span className="zc-store-title">{t("panel.storeTitle")}</span>
        <span className="zc-store-sub">{t("panel.storeSub")}</span>
      </span>
      <ChevronRight size={16} className="zc-store-arrow" aria-hidden="true" />
    </button>
  );
}
