import { afterEach, describe, expect, it, vi } from "vitest";
import { animationsRun, startMotionGate, type MotionState } from "./motion";
import { startSession, stopSession } from "./play";
import { writeSetting } from "./settings";

const base: MotionState = { hidden: false, focused: true, playing: false, pauseWhilePlaying: false };

describe("animationsRun", () => {
  it.each<[Partial<MotionState>, boolean]>([
    [{}, true],
    [{ focused: false }, true],
    [{ hidden: true }, false],
    [{ playing: true }, true],
    [{ playing: true, focused: false }, false],
    [{ playing: true, hidden: true }, false],
    [{ playing: true, pauseWhilePlaying: true }, false],
    [{ pauseWhilePlaying: true }, true],
  ])("%o -> %s", (change, expected) => {
    expect(animationsRun({ ...base, ...change })).toBe(expected);
  });
});

describe("startMotionGate", () => {
  afterEach(() => {
    stopSession();
    vi.restoreAllMocks();
  });

  const motion = () => document.documentElement.dataset.motion;

  it("pauses while a session runs behind another window and when the page is hidden", () => {
    vi.spyOn(console, "log").mockImplementation(() => {});
    let focused = true;
    let visibility: DocumentVisibilityState = "visible";
    vi.spyOn(document, "hasFocus").mockImplementation(() => focused);
    vi.spyOn(document, "visibilityState", "get").mockImplementation(() => visibility);
    let pause = false;
    const stop = startMotionGate({ pauseWhilePlaying: () => pause });
    expect(motion()).toBeUndefined();

    focused = false;
    window.dispatchEvent(new Event("blur"));
    expect(motion()).toBeUndefined();  // nothing is being played
    startSession("cs2", "Counter-Strike 2", "guest");
    expect(motion()).toBe("paused");
    focused = true;
    window.dispatchEvent(new Event("focus"));
    expect(motion()).toBeUndefined();
    pause = true;
    window.dispatchEvent(new CustomEvent("zephi_setting_change", { detail: { key: "x", value: true } }));
    expect(motion()).toBe("paused");
    pause = false;
    stopSession();
    expect(motion()).toBeUndefined();

    visibility = "hidden";
    document.dispatchEvent(new Event("visibilitychange"));
    expect(motion()).toBe("paused");
    stop();
    expect(motion()).toBeUndefined();
  });
});

describe("reduce motion", () => {
  afterEach(() => {
    localStorage.clear();
    vi.unstubAllGlobals();
  });
  const reduced = () => document.documentElement.dataset.reduceMotion;

  it("the setting or the system's preference plays every animation out at once", () => {
    const listeners = new Set<() => void>();
    let systemLess = false;
    vi.stubGlobal("matchMedia", () => ({
      get matches() {
        return systemLess;
      },
      addEventListener: (_: string, fn: () => void) => listeners.add(fn),
      removeEventListener: (_: string, fn: () => void) => listeners.delete(fn),
    }));
    const stop = startMotionGate();
    expect(reduced()).toBeUndefined();
    writeSetting("reduce_motion", true);
    expect(reduced()).toBe("true");
    writeSetting("reduce_motion", false);
    expect(reduced()).toBeUndefined();
    systemLess = true;
    listeners.forEach((fn) => fn());
    expect(reduced()).toBe("true");
    stop();
    expect(reduced()).toBeUndefined();
    expect(listeners.size).toBe(0);
  });
});
