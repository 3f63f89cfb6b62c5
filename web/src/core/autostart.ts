// The desktop's autostart entry follows the "launch on startup" and "start minimized"
// settings: the host writes or removes it, this module tells it when either changes.
import { listen } from "./events";
import { hostBridge } from "./host";
import { logger } from "./logger";
import { readSetting } from "./settings";

const KEYS = new Set(["launch_on_startup", "start_minimized"]);

/** Writes or removes the entry to match the settings now; a refusal is logged, not thrown. */
export async function applyAutostart(): Promise<boolean> {
  const host = hostBridge();
  if (!host) return false;
  const enabled = readSetting("launch_on_startup", true) === true;
  const minimized = readSetting("start_minimized", false) === true;
  try {
    await host.invoke("set_autostart", { enabled, minimized });
    return true;
  } catch (error) {
    logger.warn("autostart", `the autostart entry could not be ${enabled ? "written" : "removed"}: ${String(error)}`);
    return false;
  }
}

/** Applies the settings once (they may predate the entry) and then on every change of
 * either; returns the stop. */
export function followAutostartSettings(): () => void {
  void applyAutostart();
  return listen("zephi_setting_change", (detail) => {
    if (KEYS.has(detail.key)) void applyAutostart();
  });
}
