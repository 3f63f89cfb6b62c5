import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { applyAutostart, followAutostartSettings } from "./autostart";
import { writeSetting } from "./settings";

const invoke = vi.fn<(command: string, args?: object) => Promise<unknown>>();

beforeEach(() => {
  localStorage.clear();
  invoke.mockReset().mockResolvedValue(null);
  vi.stubGlobal("__ZEPHION_HOST__", { invoke, listen: vi.fn() });
});
afterEach(() => vi.unstubAllGlobals());

const calls = () => invoke.mock.calls.filter(([c]) => c === "set_autostart").map(([, a]) => a);

describe("autostart entry", () => {
  it("follows both settings from the first call on, and nothing else", async () => {
    const stop = followAutostartSettings();
    writeSetting("start_minimized", true);
    writeSetting("theme_whatever", true);
    writeSetting("launch_on_startup", false);
    stop();
    writeSetting("launch_on_startup", true);
    await Promise.resolve();
    expect(calls()).toEqual([
      { enabled: true, minimized: false }, // the defaults, before any change
      { enabled: true, minimized: true },
      { enabled: false, minimized: true },
    ]);
  });

  it("a refusal of the host is reported as false, never thrown", async () => {
    invoke.mockRejectedValue("cannot write /x");
    await expect(applyAutostart()).resolves.toBe(false);
    vi.unstubAllGlobals();
    await expect(applyAutostart()).resolves.toBe(false);
  });
});
