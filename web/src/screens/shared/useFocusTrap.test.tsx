import { act, useRef } from "react";
import { beforeEach, describe, expect, it } from "vitest";
import { writeSetting } from "../../core/settings";
import { useDomRoot } from "../../testing/domRoot";
import { useFocusTrap } from "./useFocusTrap";

const dom = useDomRoot();

function Trap() {
  const ref = useRef<HTMLDivElement>(null);
  useFocusTrap(ref);
  return (
    <div ref={ref} tabIndex={-1}>
      <button type="button" id="first">
        first
      </button>
      <button type="button" id="disabled" disabled>
        off
      </button>
      <button type="button" id="last">
        last
      </button>
    </div>
  );
}

// jsdom lays nothing out; every element counts as shown.
beforeEach(() => {
  localStorage.clear();
  Object.defineProperty(HTMLElement.prototype, "getClientRects", {
    configurable: true,
    value: () => [{}],
  });
});

function tab(shiftKey = false): KeyboardEvent {
  const e = new KeyboardEvent("keydown", { key: "Tab", shiftKey, bubbles: true, cancelable: true });
  act(() => {
    (document.activeElement ?? document.body).dispatchEvent(e);
  });
  return e;
}

const focused = () => document.activeElement?.id ?? null;

describe("useFocusTrap", () => {
  it("wraps Tab from the last control to the first and brings outside focus in", () => {
    act(() => dom.root.render(<Trap />));
    document.getElementById("last")!.focus();
    expect(tab().defaultPrevented).toBe(true);
    expect(focused()).toBe("first");
    // In the middle the engine moves focus itself.
    expect(tab().defaultPrevented).toBe(false);
    (document.activeElement as HTMLElement).blur();
    tab();
    expect(focused()).toBe("first");
  });

  it("leaves Shift+Tab to the overlay hotkey while the overlay is enabled, and wraps it when not", () => {
    act(() => dom.root.render(<Trap />));
    document.getElementById("first")!.focus();
    expect(tab(true).defaultPrevented).toBe(false);
    expect(focused()).toBe("first");
    writeSetting("overlay_enabled", false);
    expect(tab(true).defaultPrevented).toBe(true);
    expect(focused()).toBe("last");
  });
});
