// Settings the native host acts on: the desktop's autostart entry ("launch on startup",
// "start minimized") and the engine's acceleration at the next start. This module tells the
// host each time one of them changes.
import { listen } from "./events";
import { hostBridge } from "./host";
import { logger } from "./logger";
import { readSetting } from "./settings";

async function tellHost(command: string, args: object, what: string): Promise<boolean> {
  const host = hostBridge();
  if (!host) return false;
  try {
    await host.invoke(command, args);
    return true;
  } catch (error) {
    logger.warn("hostSettings", `${what}: ${String(error)}`);
    return false;
  }
}

/** Writes or removes the autostart entry to match the settings now; false when refused. */
export function applyAutostart(): Promise<boolean> {
  const enabled = readSetting("launch_on_startup") === true;
  const minimized = readSetting("start_minimized") === true;
  return tellHost(
    "set_autostart",
    { enabled, minimized },
    `the autostart entry could not be ${enabled ? "written" : "removed"}`,
  );
}

/** Keeps the engine's acceleration for the next start; false when refused. */
export function applyHardwareAcceleration(): Promise<boolean> {
  const enabled = readSetting("hardware_acceleration") === true;
  return tellHost("set_hardware_acceleration", { enabled }, "the acceleration choice could not be kept");
}

const APPLY: Record<string, () => Promise<boolean>> = {
  launch_on_startup: applyAutostart,
  start_minimized: applyAutostart,
  hardware_acceleration: applyHardwareAcceleration,
};

/** Applies the settings once (they may predate what the host keeps) and then on every change
 * of one of them; returns the stop. */
export function followHostSettings(): () => void {
  void applyAutostart();
  void applyHardwareAcceleration();
  return listen("zephi_setting_change", (detail) => {
    void APPLY[detail.key]?.();
  });
}
