// Window operations of the frameless main window. Every call is guarded: outside the
// desktop host, or when the shell refuses, the failure is swallowed and reported as false.
import { windowOperation } from "../../../core/host";

export type ResizeDirection =
  | "North"
  | "South"
  | "West"
  | "East"
  | "NorthWest"
  | "NorthEast"
  | "SouthWest"
  | "SouthEast";

const call = windowOperation;

/** The true state, or undefined when it cannot be asked. */
export async function isMaximized(): Promise<boolean | undefined> {
  const r = await call("is_maximized");
  return r.ok && typeof r.value === "boolean" ? r.value : undefined;
}

export const minimize = async () => (await call("minimize")).ok;
export const toggleMaximize = async () => (await call("toggle_maximize")).ok;
/** Hidden to the tray where a tray host shows the icon; minimised where none does. */
export const hideWindow = async () => (await call("hide_to_tray")).ok;
export const closeWindow = async () => (await call("close")).ok;
export const startDragging = async () => (await call("start_dragging")).ok;
export const startResizeDragging = async (direction: ResizeDirection) =>
  (await call("start_resize_dragging", { value: direction })).ok;
