// How one reward history entry reads on the rewards page.
import type { TransactionEntry } from "../../core/ledger";
import { formatZcAmount } from "../shared/money";

/** "+0.10 ZC" for an earning, "-0.10 ZC" for anything else. */
export function historyAmountText(entry: Pick<TransactionEntry, "type" | "zcAmount">): string {
  const sign = entry.type === "earn" ? "+" : "-";
  return `${sign}${formatZcAmount(Math.abs(Number(entry.zcAmount) || 0))} ZC`;
}
