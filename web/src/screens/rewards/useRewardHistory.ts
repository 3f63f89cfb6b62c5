// The reward history for one user, reloaded on every grant; only the newest load is shown.
import { useCallback } from "react";
import { loadRewardHistory, type TransactionEntry } from "../../core/ledger";
import type { UiEventName } from "../../core/events";
import { useReloaded } from "../shared/useReloaded";

const RELOAD_ON: readonly UiEventName[] = ["zephi_reward_granted"];

/** null until the first load finishes. */
export function useRewardHistory(userId: string, balance: unknown): TransactionEntry[] | null {
  const load = useCallback(() => loadRewardHistory(userId), [userId]);
  return useReloaded(load, RELOAD_ON, balance)[0];
}
