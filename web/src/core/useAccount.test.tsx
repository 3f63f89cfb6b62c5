import { act, StrictMode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emit, writeSetting } from "./settings";
import { useAccountState, useSetting } from "./useAccount";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function Probe() {
  const { user } = useAccountState({ location: "http://localhost/", fetchLifetimeEarned: async () => 0 });
  const [close] = useSetting("close_behavior", "tray");
  return <p>{`${user.id} ${user.zephiCoins} ${close}`}</p>;
}

let root: Root;
let host: HTMLDivElement;
beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "log").mockImplementation(() => {});
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

describe("React bindings", () => {
  it("follow reward grants and setting writes under StrictMode remounts", async () => {
    await act(async () => root.render(<StrictMode><Probe /></StrictMode>));
    expect(host.textContent).toBe("guest 0 tray");
    act(() => {
      emit("zephi_reward_granted", { userId: "guest", amount: 0.5, grantType: "ad", reason: "r", nextCoins: 0.5, nextLifetime: 0.5 });
      writeSetting("close_behavior", "quit");
    });
    expect(host.textContent).toBe("guest 0.5 quit");
  });
});
