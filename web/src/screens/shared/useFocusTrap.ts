import { useEffect, type RefObject } from "react";
import { readSetting } from "../../core/settings";

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

function focusables(root: HTMLElement): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((e) => e.getClientRects().length > 0);
}

/**
 * Keeps Tab inside an open dialog: past the last control it wraps to the first, and focus that
 * is outside comes back in. Shift+Tab is left to the shell while it is the overlay hotkey.
 */
export function useFocusTrap(ref: RefObject<HTMLElement | null>, active = true): void {
  useEffect(() => {
    if (!active) return;
    const onKey = (e: KeyboardEvent) => {
      // WebKitGTK reports Shift+Tab with key "Unidentified"; the physical key still says Tab.
      if (e.key !== "Tab" && e.code !== "Tab") return;
      const root = ref.current;
      if (!root) return;
      if (e.shiftKey && readSetting("overlay_enabled") === true) return;
      const items = focusables(root);
      const current = document.activeElement;
      if (items.length === 0) {
        e.preventDefault();
        root.focus();
        return;
      }
      const first = items[0]!;
      const last = items[items.length - 1]!;
      if (!(current instanceof HTMLElement) || !root.contains(current)) {
        e.preventDefault();
        (e.shiftKey ? last : first).focus();
      } else if (!e.shiftKey && (current === last || current === root)) {
        e.preventDefault();
        first.focus();
      } else if (e.shiftKey && (current === first || current === root)) {
        e.preventDefault();
        last.focus();
      }
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [ref, active]);
}
