import { useEffect, useEffectEvent, useState, type RefObject } from "react";

/** Marks the element that carries a dialog's stacking level, so Escape finds the top one. */
export const DIALOG_LAYER = "data-dialog-layer";

function zOf(el: Element): number {
  const z = Number.parseInt(getComputedStyle(el).zIndex, 10);
  return Number.isFinite(z) ? z : 0;
}

/** The dialog drawn above all others: the highest stacking level, the later one on a tie. */
export function topLayer(): Element | null {
  let top: Element | null = null;
  for (const el of document.querySelectorAll(`[${DIALOG_LAYER}]`)) {
    if (top === null || zOf(el) >= zOf(top)) top = el;
  }
  return top;
}

function focusedElement(): HTMLElement | null {
  const e = document.activeElement;
  return e instanceof HTMLElement && e !== document.body ? e : null;
}

export interface DismissOptions {
  /** The dialog is shown (the hook does nothing while it is not). */
  active?: boolean;
  /** Escape closes it; false while the dialog must stay (a running countdown). */
  escape?: boolean;
}

/**
 * Escape closes the dialog when it is the top one, and focus goes back to the control that
 * opened it once it closes (unless the user has moved focus elsewhere meanwhile).
 */
export function useDismiss(layer: RefObject<HTMLElement | null>, onClose: () => void, options: DismissOptions = {}): void {
  const { active = true, escape = true } = options;
  const close = useEffectEvent(onClose);

  // Taken while rendering the opening: by the time effects run, an autofocused field inside the
  // dialog already holds focus.
  const [opening, setOpening] = useState(() => ({ active, opener: active ? focusedElement() : null }));
  if (opening.active !== active) setOpening({ active, opener: active ? focusedElement() : null });
  const opener = opening.opener;

  useEffect(() => {
    if (!active) return;
    const own = layer.current;
    return () => {
      const now = document.activeElement;
      const lost = now === null || now === document.body || !now.isConnected || (own?.contains(now) ?? false);
      if (lost && opener?.isConnected) opener.focus();
    };
  }, [active, layer, opener]);

  useEffect(() => {
    if (!active || !escape) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape" || e.defaultPrevented) return;
      const own = layer.current;
      if (!own || topLayer() !== own) return;
      e.preventDefault();
      close();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [active, escape, layer]);
}
