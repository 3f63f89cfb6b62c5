import { t } from "../../i18n/translate";

export const COIN_ICON_SRC = "/icons/zephi-coin.png";

/** The coin image that stands beside every ZC amount. */
export function CoinIcon({ size = 16, className }: { size?: number; className?: string }) {
  return (
    <img
      src={COIN_ICON_SRC}
      alt={t("shared.coinAlt")}
      width={size}
      height={size}
      draggable={false}
      className={className}
      style={{ width: size, height: size, objectFit: "contain", flex: "none" }}
    />
  );
}
