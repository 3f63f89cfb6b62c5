// The reward table the server judges by (backend/rewards.json): each grant type's title, value,
// daily budget and count, the quests and the streak. Amounts there are thousandths of a ZC.
import file from "../../../backend/rewards.json";

export interface RewardTypeEntry {
  /** The history's title for a grant of this type that carries no reason. */
  title: string;
  /** The type's budget for a UTC day. */
  dayMilli: number;
  /** The most one grant is worth (absent: the budget). */
  eachMilli?: number;
  /** Grants a day (absent: any). */
  count?: number;
  /** Gameplay's tick: `milli` every `ms`. */
  tick?: { milli: number; ms: number };
}

export interface QuestEntry {
  /** The reason the grant carries; the server knows a quest by it. */
  title: string;
  milli: number;
  /** Session ticks after which the quest is done (play quests only). */
  playTicks?: number;
}

interface RewardTableFile {
  types: Record<keyof typeof file.types, RewardTypeEntry> & { gameplay: Required<Pick<RewardTypeEntry, "tick">> };
  quests: Record<keyof typeof file.quests, QuestEntry>;
  streakMilli: readonly number[];
}

// Checked against the interfaces: a missing field or one of the wrong kind fails the type check.
const table: RewardTableFile = file;

export type RewardType = keyof RewardTableFile["types"];
export type TableQuestKey = keyof RewardTableFile["quests"];

export const REWARD_TYPES = table.types;
export const QUEST_TABLE = table.quests;

/** A table amount in ZC: n / 1000 is the same number as the decimal literal it stands for. */
export function zcOf(milli: number): number {
  return milli / 1000;
}

export function isRewardType(value: string): value is RewardType {
  return Object.prototype.hasOwnProperty.call(REWARD_TYPES, value);
}

/** By streak day, 1 to the table's length. */
export const STREAK_MILLI = table.streakMilli;

/** The most one grant of `type` is worth. */
export function grantValueMilli(type: RewardType): number {
  const entry = REWARD_TYPES[type];
  return entry.eachMilli ?? entry.dayMilli;
}
