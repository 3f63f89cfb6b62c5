// The streak card's claim: its button text, and a guard that lets one claim run at a time.
import type { StreakStatus } from "../../core/quests";
import { formatZcAmount } from "../shared/money";
import { t } from "../../i18n/translate";

export const claimedText = (): string => t("panel.claimedToday");

export function streakClaimLabel(status: Pick<StreakStatus, "streakCount" | "todayReward">, running: boolean): string {
  if (running) return t("panel.claiming");
  return t("panel.claimStreak", { day: status.streakCount, amount: formatZcAmount(status.todayReward) });
}

export interface ClaimGuard {
  readonly running: boolean;
  /**
   * Runs `claim` unless one is running or the status does not allow it; `after` runs once the
   * claim settles, success or not. Returns false when the press was ignored.
   */
  press(canClaim: boolean, claim: () => Promise<unknown>, after: () => void): boolean;
}

export function createClaimGuard(onChange: (running: boolean) => void): ClaimGuard {
  let running = false;
  const set = (value: boolean) => {
    running = value;
    onChange(value);
  };
  return {
    get running() {
      return running;
    },
    press(canClaim, claim, after) {
      if (!canClaim || running) return false;
      set(true);
      void claim()
        .catch(() => undefined)
        .then(() => {
          set(false);
          after();
        });
      return true;
    },
  };
}
