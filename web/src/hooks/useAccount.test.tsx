import { act, StrictMode } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { emit, writeSetting } from "../core/settings";
import { useAccountState, useSetting } from "./useAccount";
import { useDomRoot } from "../testing/domRoot";

function Probe() {
  const { user } = useAccountState({ location: "http://localhost/", fetchLifetimeEarned: async () => 0 });
  const [close] = useSetting("close_behavior", "tray");
  return <p>{`${user.id} ${user.zephiCoins} ${close}`}</p>;
}

const dom = useDomRoot();
beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "log").mockImplementation(() => {});
});

describe("React bindings", () => {
  it("follow reward grants and setting writes under StrictMode remounts", async () => {
    await act(async () => dom.root.render(<StrictMode><Probe /></StrictMode>));
    expect(dom.container.textContent).toBe("guest 0 tray");
    act(() => {
      emit("zephi_reward_granted", { userId: "guest", amount: 0.5, grantType: "ad", reason: "r", nextCoins: 0.5, nextLifetime: 0.5 });
      writeSetting("close_behavior", "quit");
    });
    expect(dom.container.textContent).toBe("guest 0.5 quit");
  });
});
