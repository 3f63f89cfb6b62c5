// How one reward history entry reads on the rewards page.
import type { TransactionEntry } from "../../core/ledger";
import type { Message } from "../../i18n/catalogue";
import { en, type MessageKey } from "../../i18n/en";
import { t } from "../../i18n/translate";
import { formatZcAmount } from "../shared/money";

// The ledger stores the English text the app wrote: each fixed history text of the English
// catalogue (a grant type's or a quest's title, the clip's reason) leads back to its key.
const FIXED_TITLES = new Map<string, MessageKey>(
  (Object.entries(en) as [MessageKey, Message][])
    .filter(([key, text]) => key.startsWith("history.") && typeof text === "string" && !text.includes("{"))
    .map(([key, text]) => [text as string, key]),
);

/** An entry's title in the interface language: the ledger stores the English one the app wrote. */
export function historyTitleText(title: string): string {
  const fixed = FIXED_TITLES.get(title);
  if (fixed) return t(fixed);
  const streak = /^Daily Streak Bonus \(Day (\d+)\)$/.exec(title);
  if (streak) return t("history.streakBonusDay", { day: streak[1]! });
  const playtime = /^(.+) Active Playtime$/.exec(title);
  if (playtime) return t("history.playtime", { game: playtime[1]! });
  return title;
}

/** "+0.10 ZC" for an earning, "-0.10 ZC" for anything else. */
export function historyAmountText(entry: Pick<TransactionEntry, "type" | "zcAmount">): string {
  const sign = entry.type === "earn" ? "+" : "-";
  return `${sign}${formatZcAmount(Math.abs(Number(entry.zcAmount) || 0))} ZC`;
}
