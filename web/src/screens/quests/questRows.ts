// What each of today's quests reads on the quests page and in the right panel's quests card.
import { QUEST_REWARDS } from "../../core/ledger";
import { QUEST_KEYS, questsCompletedCount, type QuestKey, type QuestState } from "../../core/quests";
import { fiatEstimate, formatZcAmount } from "../shared/money";

export type QuestAction = "watch" | "claim" | null;

export interface QuestRow {
  key: QuestKey;
  title: string;
  done: boolean;
  status: string;
  amount: string;
  action: QuestAction;
}

const TITLES: Record<QuestKey, string> = {
  play15: "Warmup: Play 15 mins",
  play45: "Endurance: Play 45 mins",
  watchAd: "Watch daily sponsor clip",
  winMatch: "Win 1 match in League or CS2",
};

// The play quests show no partial progress: they read 0 until done.
const OPEN_STATUS: Record<QuestKey, string> = {
  play15: "0/15 mins",
  play45: "0/45 mins",
  watchAd: "0/1 clip",
  winMatch: "0/1 win",
};

const PAGE_ORDER: readonly QuestKey[] = ["play15", "play45", "watchAd", "winMatch"];

const zc = (key: QuestKey) => formatZcAmount(QUEST_REWARDS[key]);

function amountText(key: QuestKey): string {
  // The win quest's amount stands without a dollar estimate.
  if (key === "winMatch") return ` · +${zc(key)} ZC`;
  return ` · +${zc(key)} ZC ($${fiatEstimate(QUEST_REWARDS[key])})`;
}

export function questRows(state: QuestState): QuestRow[] {
  return PAGE_ORDER.map((key) => {
    const done = state[key] === true;
    const ready = key === "winMatch" && state.winMatchReady === true;
    let status = OPEN_STATUS[key];
    if (done) status = "Completed";
    else if (ready) status = "Victory detected - ready to claim";
    let action: QuestAction = null;
    if (!done && key === "watchAd") action = "watch";
    if (!done && ready) action = "claim";
    return { key, title: TITLES[key], done, status, amount: amountText(key), action };
  });
}

export const claimWinLabel = (): string => `Claim +${zc("winMatch")} ZC`;

export interface TaskRow {
  key: QuestKey;
  label: string;
  done: boolean;
}

const TASK_LABELS: Record<QuestKey, string> = {
  play15: "Play 15 mins",
  play45: "Play 45 mins",
  watchAd: "Watch sponsor clip",
  winMatch: "Win 1 match",
};

export function taskRows(state: QuestState): TaskRow[] {
  return PAGE_ORDER.map((key) => ({
    key,
    label: `${TASK_LABELS[key]} (+${zc(key)} ZC)`,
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
  if (state.bonusPackClaimed === true) return { label: "All Quests Completed Today", disabled: true, action: null };
  if (allQuestsDone(state)) {
    return { label: `Claim Bonus Pack (+${formatZcAmount(QUEST_REWARDS.bonusPack)} ZC)`, disabled: false, action: "bonus" };
  }
  return { label: `Watch Sponsor Clip (+${zc("watchAd")} ZC)`, disabled: false, action: "sponsor" };
}

export function bonusPackLine(state: QuestState): string {
  const amount = QUEST_REWARDS.bonusPack;
  return `+${formatZcAmount(amount)} ZC ($${fiatEstimate(amount)}) · ${completedCount(state)}/4 Done`;
}

export const completedPillText = (state: QuestState): string => `${completedCount(state)}/4 Completed Today`;
