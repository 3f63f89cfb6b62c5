// The quests badge shows how many of today's four quests are still open.

const QUEST_KEYS = ["play15", "play45", "winMatch", "watchAd"] as const;

export type QuestFlags = Partial<Record<(typeof QUEST_KEYS)[number], unknown>>;

export function openQuestCount(state: QuestFlags | null | undefined): number {
  if (!state || typeof state !== "object") return QUEST_KEYS.length;
  const done = QUEST_KEYS.filter((k) => state[k] === true).length;
  return QUEST_KEYS.length - done;
}
