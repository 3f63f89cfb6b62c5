export interface KeyLike {
  key: string;
  shiftKey: boolean;
}

/** Shift+Tab flips the in-game overlay while the overlay is enabled. */
export function isOverlayHotkey(e: KeyLike, overlayEnabled: unknown): boolean {
  return overlayEnabled === true && e.shiftKey && e.key === "Tab";
}
