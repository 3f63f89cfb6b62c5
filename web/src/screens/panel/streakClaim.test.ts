import { describe, expect, it } from "vitest";
import { createClaimGuard, streakClaimLabel } from "./streakClaim";

describe("streak claim", () => {
  it("labels the claim with the day and reward, and reads Claiming... while one runs", () => {
    expect(streakClaimLabel({ streakCount: 4, todayReward: 0.15 }, false)).toBe("Claim Day 4 Streak (+0.15 ZC)");
    expect(streakClaimLabel({ streakCount: 7, todayReward: 0.4 }, true)).toBe("Claiming...");
  });

  it("a second press while a claim runs is ignored; the mark clears after a failed claim too", async () => {
    const marks: boolean[] = [];
    const guard = createClaimGuard((running) => marks.push(running));
    let finish!: (ok: boolean) => void;
    let claims = 0;
    let afters = 0;
    const claim = () => {
      claims++;
      return new Promise<void>((resolve, reject) => (finish = (ok) => (ok ? resolve() : reject(new Error("down")))));
    };
    expect(guard.press(true, claim, () => afters++)).toBe(true);
    expect(guard.press(true, claim, () => afters++)).toBe(false);
    expect([claims, guard.running]).toEqual([1, true]);
    finish(false);
    await new Promise((r) => setTimeout(r, 0));
    expect([guard.running, afters, marks]).toEqual([false, 1, [true, false]]);
    expect(guard.press(true, claim, () => afters++)).toBe(true);
    finish(true);
  });

  it("a press when today is already claimed does nothing", () => {
    const guard = createClaimGuard(() => undefined);
    let claims = 0;
    expect(guard.press(false, async () => void claims++, () => undefined)).toBe(false);
    expect(claims).toBe(0);
  });
});
