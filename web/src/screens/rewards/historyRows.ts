// How one reward history entry reads on the rewards page.
import type { TransactionEntry } from "../../core/ledger";
import type { MessageKey } from "../../i18n/en";
import { t } from "../../i18n/translate";
import { formatZcAmount } from "../shared/money";

const FIXED_TITLES: Record<string, MessageKey> = {
  "Partner Sponsor Video Clip": "history.sponsorClip",
  "Daily Quest Completed": "history.questCompleted",
  "Daily Streak Bonus": "history.streakBonus",
  "Gameplay Session Verification": "history.gameplay",
  "Daily Bonus Pack (All Quests Completed)": "history.bonusPack",
  "Rewarded Sponsor Stream": "history.sponsorStream",
  "Daily Quest: Warmup (Play 15 mins)": "history.quest.play15",
  "Daily Quest: Endurance (Play 45 mins)": "history.quest.play45",
  "Daily Quest: Competitive (Win 1 match)": "history.quest.winMatch",
  "Daily Quest: Sponsor Clip (Watch Ad)": "history.quest.watchAd",
};

/** An entry's title in the interface language: the ledger stores the English one the app wrote. */
export function historyTitleText(title: string): string {
  const fixed = FIXED_TITLES[title];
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
