// Gameplay pays 0.003 ZC a tick but the ledger credits whole hundredths, so tick amounts
// collect here in integer thousandths and are credited once a hundredth is due. The
// remainder survives sessions and restarts.
import { STORAGE_KEYS } from "./settings";

export const GAMEPLAY_CARRY_KEY = STORAGE_KEYS.gameplayCarry;

export function readCarry(): number {
  try {
    const n = Number.parseInt(localStorage.getItem(GAMEPLAY_CARRY_KEY) ?? "0", 10);
    return Number.isInteger(n) && n > 0 ? n : 0;
  } catch {
    return 0;
  }
}

export function writeCarry(milli: number): void {
  localStorage.setItem(GAMEPLAY_CARRY_KEY, String(milli));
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

/** Adds a tick's amount to the stored carry and returns the ZC to credit now. */
export function takeDueCredit(rewardZc: number): number {
  const split = splitCarry(readCarry(), toMilli(rewardZc));
  writeCarry(split.carry);
  return split.credit;
}
