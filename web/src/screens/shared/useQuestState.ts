// A view's own copy of today's quest state, loaded when shown and replaced on every update.
import { useEffect, useState } from "react";
import { loadQuestState, type QuestState } from "../../core/quests";
import { listen } from "../../core/events";

export function useQuestState(): QuestState {
  const [state, setState] = useState<QuestState>(() => loadQuestState());
  useEffect(() => {
    // A change between the first draw and this effect would otherwise be missed.
    // eslint-disable-next-line react-hooks/set-state-in-effect -- a read-back after subscribing, not derived state
    setState(loadQuestState());
    return listen("zephi_quests_updated", (detail) => setState(detail ?? loadQuestState()));
  }, []);
  return state;
}
