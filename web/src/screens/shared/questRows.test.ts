import { describe, expect, it } from "vitest";
import { freshQuestState, type QuestState } from "../../core/quests";
import { bonusPackLine, completedPillText, questRows, questsCardButton, taskRows } from "./questRows";

function state(patch: Partial<QuestState> = {}): QuestState {
  return { ...freshQuestState("2026-12-19"), ...patch };
}

const line = (s: QuestState) => questRows(s).map((r) => [r.key, r.status + r.amount, r.action]);

describe("quest rows", () => {
  it("open quests read 0 progress with their amounts; only the clip has an action", () => {
    expect(line(state())).toEqual([
      ["play15", "0/15 mins · +0.08 ZC ($0.01)", null],
      ["play45", "0/45 mins · +0.15 ZC ($0.02)", null],
      ["watchAd", "0/1 clip · +0.07 ZC ($0.01)", "watch"],
      ["winMatch", "0/1 win · +0.10 ZC", null],
    ]);
  });

  it.each([
    ["a detected win is claimable", { winMatchReady: true }, "Victory detected - ready to claim", "claim"],
    ["a claimed win is done", { winMatch: true, winMatchReady: false }, "Completed", null],
    ["a done quest wins over a stale ready flag", { winMatch: true, winMatchReady: true }, "Completed", null],
  ] as const)("%s", (_name, patch, status, action) => {
    const win = questRows(state(patch)).find((r) => r.key === "winMatch")!;
    expect([win.status, win.action]).toEqual([status, action]);
  });

  it("a done clip quest hides Watch Clip", () => {
    const clip = questRows(state({ watchAd: true })).find((r) => r.key === "watchAd")!;
    expect([clip.done, clip.status, clip.action]).toEqual([true, "Completed", null]);
  });

  it("task rows and the counts", () => {
    const s = state({ play15: true, winMatch: true });
    expect(taskRows(s).map((t) => [t.label, t.done])).toEqual([
      ["Play 15 mins (+0.08 ZC)", true],
      ["Play 45 mins (+0.15 ZC)", false],
      ["Watch sponsor clip (+0.07 ZC)", false],
      ["Win 1 match (+0.10 ZC)", true],
    ]);
    expect(completedPillText(s)).toBe("2/4 Completed Today");
    expect(bonusPackLine(s)).toBe("+0.10 ZC ($0.01) · 2/4 Done");
  });
});

describe("quests card main button", () => {
  const allFour = { play15: true, play45: true, watchAd: true, winMatch: true };
  it.each([
    ["nothing done", {}, "Watch Sponsor Clip (+0.07 ZC)", "sponsor", false],
    ["three done", { play15: true, play45: true, watchAd: true }, "Watch Sponsor Clip (+0.07 ZC)", "sponsor", false],
    ["all four done", allFour, "Claim Bonus Pack (+0.10 ZC)", "bonus", false],
    ["bonus claimed", { ...allFour, bonusPackClaimed: true }, "All Quests Completed Today", null, true],
  ] as const)("%s", (_name, patch, label, action, disabled) => {
    expect(questsCardButton(state(patch))).toEqual({ label, action, disabled });
  });
});
