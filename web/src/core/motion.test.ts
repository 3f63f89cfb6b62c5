import { afterEach, describe, expect, it, vi } from "vitest";
import { animationsRun, startMotionGate, type MotionState } from "./motion";
import { startSession, stopSession } from "./play";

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
