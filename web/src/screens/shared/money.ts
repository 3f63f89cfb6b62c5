// How ZC amounts and their dollar estimates read on every screen.
import { round2 } from "../../core/ledger";
import { finiteOr0 } from "../../core/values";

/** Dollars per ZC for the estimate shown beside a balance. */
export const FIAT_PER_ZC = 0.1;


/** Two decimals with the ledger's rounding, never "-0.00". */
function twoDecimals(value: number): string {
  const r = round2(value);
  return (r === 0 ? 0 : r).toFixed(2);
}

/** "12.50" for 12.5. */
export function formatZcAmount(amount: unknown): string {
  return twoDecimals(finiteOr0(amount));
}

/** "1.25" for 12.5 ZC. */
export function fiatEstimate(amount: unknown): string {
  return twoDecimals(finiteOr0(amount) * FIAT_PER_ZC);
}

/** "12.50 ZC ($1.25)" — the coin pill's text. */
export function coinPillText(amount: unknown): string {
  return `${formatZcAmount(amount)} ZC ($${fiatEstimate(amount)})`;
}
