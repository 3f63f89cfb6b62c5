// Whether the window is on screen. The host's engine marks the page hidden while the window
// is hidden (Close to tray) or minimised; timers of the page's own pause then, so a program
// left in the background costs only its game watchers.

export function pageHidden(): boolean {
  return typeof document !== "undefined" && document.visibilityState === "hidden";
}

/** Calls `handler` on every change; returns the unsubscribe. */
export function onPageVisibility(handler: (hidden: boolean) => void): () => void {
  if (typeof document === "undefined") return () => {};
  const listener = () => handler(pageHidden());
  document.addEventListener("visibilitychange", listener);
  return () => document.removeEventListener("visibilitychange", listener);
}
