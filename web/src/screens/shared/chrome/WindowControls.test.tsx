import { act } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { writeSetting } from "../../../core/settings";
import { WindowControls } from "./WindowControls";
import { useDomRoot } from "../../../testing/domRoot";
import { windowCall } from "../../../testing/hostCalls";

// The window shell cannot exist under jsdom: a recording stand-in plays the host.
interface Pending {
  command: string;
  resolve: (v: unknown) => void;
  reject: (e: unknown) => void;
}

let calls: Pending[];
const dom = useDomRoot();


beforeEach(() => {
  calls = [];
  localStorage.clear();
  window.__ZEPHION_HOST__ = {
    invoke: (command: string) => new Promise((resolve, reject) => calls.push({ command, resolve, reject })),
    listen: async () => () => undefined,
  };
});

afterEach(() => {
  delete window.__ZEPHION_HOST__;
});

const button = (name: string) => dom.container.querySelector<HTMLButtonElement>(`button[aria-label="${name}"]`);
const commands = () => calls.map((c) => c.command);
const settle = async (command: string, how: "resolve" | "reject", value?: unknown) => {
  const pending = calls.filter((c) => c.command === command);
  await act(async () => {
    for (const c of pending) (how === "resolve" ? c.resolve : c.reject)(value);
  });
};

async function mount(onboarding = false) {
  await act(async () => dom.root.render(<WindowControls onboarding={onboarding} />));
  await settle(windowCall("is_maximized"), "resolve", false);
}

describe("window controls", () => {
  it("shows Restore only once the maximize request has completed", async () => {
    await mount();
    act(() => button("Maximize")!.click());
    expect(commands()).toContain(windowCall("toggle_maximize"));
    expect(button("Maximize")).not.toBeNull();
    await settle(windowCall("toggle_maximize"), "resolve", null);
    expect(button("Restore")?.title).toBe("Restore");
  });

  it("keeps Maximize when the request fails", async () => {
    await mount();
    act(() => button("Maximize")!.click());
    await settle(windowCall("toggle_maximize"), "reject", "refused");
    expect(button("Maximize")).not.toBeNull();
  });

  it("re-reads the true state on every page resize", async () => {
    await mount();
    act(() => {
      window.dispatchEvent(new Event("resize"));
    });
    await settle(windowCall("is_maximized"), "resolve", true);
    expect(button("Restore")).not.toBeNull();
  });

  it.each([
    [undefined, false, windowCall("hide_to_tray")],
    ["tray", false, windowCall("hide_to_tray")],
    ["quit", false, windowCall("close")],
    ["tray", true, windowCall("close")],
    [undefined, true, windowCall("close")],
  ])("close_behavior %j, onboarding %s: Close calls %s", async (setting, onboarding, expected) => {
    await mount(onboarding);
    if (setting !== undefined) writeSetting("close_behavior", setting);
    act(() => button("Close")!.click());
    expect(commands().filter((c) => c === windowCall("hide_to_tray") || c === windowCall("close"))).toEqual([expected]);
  });

  it("reads close_behavior at the press, not when shown", async () => {
    writeSetting("close_behavior", "quit");
    await mount();
    writeSetting("close_behavior", "tray");
    act(() => button("Close")!.click());
    expect(commands()).toContain(windowCall("hide_to_tray"));
  });

  it("does not let a press on a control reach the title bar", async () => {
    let reached = 0;
    await act(async () =>
      dom.root.render(
        <header onMouseDown={() => reached++} onClick={() => reached++}>
          <WindowControls />
        </header>,
      ),
    );
    act(() => {
      button("Minimize")!.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
      button("Minimize")!.click();
    });
    expect(reached).toBe(0);
    expect(commands()).toContain(windowCall("minimize"));
  });
});

describe("window controls outside the host", () => {
  it("swallow every failure", async () => {
    delete window.__ZEPHION_HOST__;
    await act(async () => dom.root.render(<WindowControls />));
    await act(async () => {
      button("Maximize")!.click();
      button("Minimize")!.click();
      button("Close")!.click();
    });
    expect(button("Maximize")).not.toBeNull();
  });
});
