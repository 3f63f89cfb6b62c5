import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FADE_DELAY_MS, PRELOADER_ID, REMOVE_DELAY_MS, startPreloaderFade } from "./preloader";

describe("startPreloaderFade", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    document.body.innerHTML = `<div id="${PRELOADER_ID}" style="opacity: 1"></div><div id="root"></div>`;
  });
  afterEach(() => vi.useRealTimers());

  it("fades at 150 ms and removes the preloader 350 ms later", () => {
    startPreloaderFade();
    const el = () => document.getElementById(PRELOADER_ID);
    vi.advanceTimersByTime(FADE_DELAY_MS - 1);
    expect(el()?.style.opacity).toBe("1");
    vi.advanceTimersByTime(1);
    expect(el()?.style.opacity).toBe("0");
    vi.advanceTimersByTime(REMOVE_DELAY_MS - 1);
    expect(el()).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(el()).toBeNull();
    expect(document.getElementById("root")).not.toBeNull();
    expect([FADE_DELAY_MS, REMOVE_DELAY_MS]).toEqual([150, 350]);
  });

  it("does nothing when the page has no preloader", () => {
    document.body.innerHTML = `<div id="root"></div>`;
    startPreloaderFade();
    expect(() => vi.runAllTimers()).not.toThrow();
    expect(document.body.innerHTML).toBe(`<div id="root"></div>`);
  });
});
