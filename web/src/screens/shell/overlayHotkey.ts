export interface KeyLike {
  key: string;
  code?: string;
  shiftKey: boolean;
}

/**
 * Shift+Tab flips the in-game overlay while the overlay is enabled. WebKitGTK reports Shift+Tab
 * (X's ISO_Left_Tab) with key "Unidentified", so the physical key counts too.
 */
export function isOverlayHotkey(e: KeyLike, overlayEnabled: unknown): boolean {
  return overlayEnabled === true && e.shiftKey && (e.key === "Tab" || e.code === "Tab");
}
