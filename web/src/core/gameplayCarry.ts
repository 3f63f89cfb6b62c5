// Gameplay pays 0.003 ZC a tick but the ledger credits whole hundredths, so tick amounts
// collect here in integer thousandths and are credited once a hundredth is due. The
// remainder survives sessions and restarts, and belongs to the user whose ticks made it:
// one carry per user id, so a guest's thousandths are never paid to the next account.
import { STORAGE_KEYS } from "./storageKeys";

export function gameplayCarryKey(userId: string): string {
  return STORAGE_KEYS.gameplayCarryPrefix + userId;
}

export function readCarry(userId: string): number {
  try {
    const n = Number.parseInt(localStorage.getItem(gameplayCarryKey(userId)) ?? "0", 10);
    return Number.isInteger(n) && n > 0 ? n : 0;
  } catch {
    return 0;
  }
}

export function writeCarry(userId: string, milli: number): void {
  localStorage.setItem(gameplayCarryKey(userId), String(milli));
}

export function toMilli(zc: number): number {
  return Math.round(zc * 1000);
}

export interface CarrySplit {
  /** Whole hundredths now due, in ZC (0 when nothing is due yet). */
  credit: number;
  /** Thousandths kept for later. */
  carry: number;
}

export function splitCarry(carryMilli: number, addedMilli: number): CarrySplit {
  const total = carryMilli + addedMilli;
  const hundredths = Math.floor(total / 10);
  return { credit: hundredths / 100, carry: total - hundredths * 10 };
}

/** Adds a tick's amount to the user's stored carry and returns the ZC to credit now. */
export function takeDueCredit(userId: string, rewardZc: number): number {
  const split = splitCarry(readCarry(userId), toMilli(rewardZc));
  writeCarry(userId, split.carry);
  return split.credit;
}
