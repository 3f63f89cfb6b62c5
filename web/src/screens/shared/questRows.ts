// What each of today's quests reads on the quests page and in the right panel's quests card.
import { QUEST_REWARDS } from "../../core/ledger";
import { QUEST_KEYS, questsCompletedCount, type QuestKey, type QuestState } from "../../core/quests";
import { fiatEstimate, formatZcAmount } from "./money";
import { t } from "../../i18n/translate";

export type QuestAction = "watch" | "claim" | null;

export interface QuestRow {
  key: QuestKey;
  title: string;
  done: boolean;
  status: string;
  amount: string;
  action: QuestAction;
}

// The play quests show no partial progress: their open status reads 0 until done.

const PAGE_ORDER: readonly QuestKey[] = ["play15", "play45", "watchAd", "winMatch"];

const zc = (key: QuestKey) => formatZcAmount(QUEST_REWARDS[key]);

function amountText(key: QuestKey): string {
  // The win quest's amount stands without a dollar estimate.
  if (key === "winMatch") return t("quests.amountZc", { amount: zc(key) });
  return t("quests.amountZcFiat", { amount: zc(key), fiat: fiatEstimate(QUEST_REWARDS[key]) });
}

export function questRows(state: QuestState): QuestRow[] {
  return PAGE_ORDER.map((key) => {
    const done = state[key] === true;
    const ready = key === "winMatch" && state.winMatchReady === true;
    let status = t(`quests.open.${key}`);
    if (done) status = t("quests.completed");
    else if (ready) status = t("quests.victoryReady");
    let action: QuestAction = null;
    if (!done && key === "watchAd") action = "watch";
    if (!done && ready) action = "claim";
    return { key, title: t(`quests.title.${key}`), done, status, amount: amountText(key), action };
  });
}

export const claimWinLabel = (): string => t("quests.claimWin", { amount: zc("winMatch") });

export interface TaskRow {
  key: QuestKey;
  label: string;
  done: boolean;
}

export function taskRows(state: QuestState): TaskRow[] {
  return PAGE_ORDER.map((key) => ({
    key,
    label: t("quests.taskLabel", { task: t(`quests.task.${key}`), amount: zc(key) }),
    done: state[key] === true,
  }));
}

export function completedCount(state: QuestState): number {
  return questsCompletedCount(state);
}

export const allQuestsDone = (state: QuestState): boolean => completedCount(state) === QUEST_KEYS.length;

export type MainButton = { label: string; disabled: boolean; action: "bonus" | "sponsor" | null };

/** The quests card's main button: the bonus pack once all four are done, else a sponsor clip. */
export function questsCardButton(state: QuestState): MainButton {
  if (state.bonusPackClaimed === true) return { label: t("quests.allDone"), disabled: true, action: null };
  if (allQuestsDone(state)) {
    return { label: t("quests.claimBonus", { amount: formatZcAmount(QUEST_REWARDS.bonusPack) }), disabled: false, action: "bonus" };
  }
  return { label: t("quests.watchSponsor", { amount: zc("watchAd") }), disabled: false, action: "sponsor" };
}

export function bonusPackLine(state: QuestState): string {
  const amount = QUEST_REWARDS.bonusPack;
  return t("quests.bonusLine", { amount: formatZcAmount(amount), fiat: fiatEstimate(amount), done: String(completedCount(state)) });
}

export const completedPillText = (state: QuestState): string =>
  t("quests.completedPill", { done: String(completedCount(state)) });
