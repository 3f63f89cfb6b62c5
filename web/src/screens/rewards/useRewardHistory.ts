// The reward history for one user, reloaded on every grant; only the newest load is shown.
import { useEffect, useRef, useState } from "react";
import { loadRewardHistory, type TransactionEntry } from "../../core/ledger";
import { listen } from "../../core/events";

/** null until the first load finishes. */
export function useRewardHistory(userId: string, balance: unknown): TransactionEntry[] | null {
  const [entries, setEntries] = useState<TransactionEntry[] | null>(null);
  const latest = useRef(0);

  useEffect(() => {
    let gone = false;
    const load = () => {
      const ticket = ++latest.current;
      void loadRewardHistory(userId).then((list) => {
        // A result after the card went, or overtaken by a newer load, is dropped.
        if (gone || ticket !== latest.current) return;
        setEntries(list);
      });
    };
    load();
    const off = listen("zephi_reward_granted", load);
    return () => {
      gone = true;
      off();
    };
  }, [userId, balance]);

  return entries;
}
