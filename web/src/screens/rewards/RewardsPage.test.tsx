import { act } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { TransactionEntry } from "../../core/ledger";
import { guestUser, type UserRecord } from "../../core/session";
import { emit } from "../../core/events";
import { useDomRoot } from "../../testing/domRoot";
import { RewardsPage } from "./RewardsPage";

// Each history load waits until the test settles it, so the order of replies is the test's.
const loads: { userId: string; settle: (list: TransactionEntry[]) => void }[] = [];
vi.mock("../../core/ledger", async (original) => ({
  ...(await original<typeof import("../../core/ledger")>()),
  loadRewardHistory: (userId: string) =>
    new Promise<TransactionEntry[]>((resolve) => loads.push({ userId, settle: resolve })),
}));

const dom = useDomRoot();
const user: UserRecord = { ...guestUser(), id: "u1", zephiCoins: 12.5, lifetimeEarned: 40 };
const entry = (id: string, title: string): TransactionEntry => ({ id, title, date: "Just now", type: "earn", zcAmount: 0.1 });

const q = (s: string) => dom.container.querySelector(s);
const state = () => (q("[data-history-state]") as HTMLElement | null)?.dataset.historyState;
const titles = () => [...dom.container.querySelectorAll(".zc-entry-title")].map((e) => e.textContent);
const settle = async (i: number, list: TransactionEntry[]) => act(async () => loads[i]!.settle(list));

beforeEach(() => {
  loads.length = 0;
});

describe("rewards page", () => {
  it("shows the totals with their dollar estimates", () => {
    act(() => dom.root.render(<RewardsPage user={user} />));
    expect(q('[data-total="balance"]')?.textContent).toContain("12.50 ZC($1.25)");
    expect(q('[data-total="lifetime"]')?.textContent).toContain("40.00 ZC($4.00)");
  });

  it("loads once shown and on each grant; a reply overtaken by a newer one is dropped", async () => {
    act(() => dom.root.render(<RewardsPage user={user} />));
    expect([state(), q("[data-history]")?.textContent]).toEqual(["loading", expect.stringContaining("Loading activity...")]);
    act(() => emit("zephi_reward_granted", { userId: "u1", amount: 0.1, grantType: "quest", nextCoins: 12.6, nextLifetime: 40.1 }));
    expect(loads.map((l) => l.userId)).toEqual(["u1", "u1"]);

    await settle(1, [entry("b", "Newer")]);
    expect([state(), titles()]).toEqual(["list", ["Newer"]]);
    await settle(0, []);
    expect([state(), titles()]).toEqual(["list", ["Newer"]]);

    // A balance change loads again; the list stays up meanwhile, never the loading line.
    act(() => dom.root.render(<RewardsPage user={{ ...user, zephiCoins: 13 }} />));
    expect(loads).toHaveLength(3);
    expect(state()).toBe("list");
    await settle(2, [entry("c", "Latest"), entry("b", "Newer")]);
    expect(titles()).toEqual(["Latest", "Newer"]);
  });

  it("an empty history reads No rewards earned yet; a reply after the page went is dropped", async () => {
    act(() => dom.root.render(<RewardsPage user={user} />));
    await settle(0, []);
    expect(state()).toBe("empty");
    expect(q('[data-history-state="empty"]')?.textContent).toContain("No rewards earned yet");

    act(() => emit("zephi_reward_granted", { userId: "u1", amount: 0.1, grantType: "quest", nextCoins: 12.6, nextLifetime: 40.1 }));
    act(() => dom.root.render(<div data-other />));
    await settle(1, [entry("a", "Late")]);
    expect(q("[data-history]")).toBeNull();
    // Gone means deaf too: a grant now starts no load.
    act(() => emit("zephi_reward_granted", { userId: "u1", amount: 0.1, grantType: "quest", nextCoins: 12.7, nextLifetime: 40.2 }));
    expect(loads).toHaveLength(2);
  });
});
