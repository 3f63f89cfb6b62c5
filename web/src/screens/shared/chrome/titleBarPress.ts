// Decides what a mouse-down on the title bar does.

export type TitleBarPressAction = "ignore" | "toggle-maximize" | "drag";

/** Elements inside which a press belongs to the control, not to the window. */
export const NO_DRAG_SELECTOR =
  "button, a, input, select, textarea, [data-window-controls], [data-nav-arrows], [data-coin-pill]";

export interface PressLike {
  button: number;
  detail: number;
  target: EventTarget | null;
}

export function titleBarPressAction(e: PressLike): TitleBarPressAction {
  if (e.button !== 0) return "ignore";
  const target = e.target as Element | null;
  if (target && typeof target.closest === "function" && target.closest(NO_DRAG_SELECTOR)) return "ignore";
  return e.detail === 2 ? "toggle-maximize" : "drag";
}
