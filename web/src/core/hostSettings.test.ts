import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { applyAutostart, followHostSettings } from "./hostSettings";
import { writeSetting } from "./settings";

const invoke = vi.fn<(command: string, args?: object) => Promise<unknown>>();

beforeEach(() => {
  localStorage.clear();
  invoke.mockReset().mockResolvedValue(null);
  vi.stubGlobal("__ZEPHION_HOST__", { invoke, listen: vi.fn() });
});
afterEach(() => vi.unstubAllGlobals());

const calls = (command = "set_autostart") => invoke.mock.calls.filter(([c]) => c === command).map(([, a]) => a);

describe("autostart entry", () => {
  it("follows both settings from the first call on, and nothing else", async () => {
    const stop = followHostSettings();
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

  it("the acceleration choice goes to the host for the next start", () => {
    const stop = followHostSettings();
    writeSetting("hardware_acceleration", false);
    stop();
    expect(calls("set_hardware_acceleration")).toEqual([{ enabled: true }, { enabled: false }]);
  });

  it("a refusal of the host is reported as false, never thrown", async () => {
    invoke.mockRejectedValue("cannot write /x");
    await expect(applyAutostart()).resolves.toBe(false);
    vi.unstubAllGlobals();
    await expect(applyAutostart()).resolves.toBe(false);
  });
});
