import { ChevronRight, ShoppingBag } from "lucide-react";
import { GIFTCARDS_PATH, openSitePage } from "../shared/sitePages";
import { t } from "../../i18n/translate";

/** A row that opens the web store's gift cards. */
export function StoreShortcut() {
  return (
    <button type="button" className="zp-store" data-store-shortcut onClick={() => openSitePage(GIFTCARDS_PATH)}>
      <span className="zp-store-tile">
        <ShoppingBag size={18} aria-hidden="true" />
      </span>
      <span className="zp-store-text">
        <span className="zp-store-title">{t("panel.storeTitle")}</span>
        <span className="zp-store-sub">{t("panel.storeSub")}</span>
      </span>
      <ChevronRight size={16} className="zp-store-arrow" aria-hidden="true" />
    </button>
  );
}
