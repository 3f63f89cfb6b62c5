// True while the window is hidden or minimised, for components that pause their own timers.
import { useSyncExternalStore } from "react";
import { onPageVisibility, pageHidden } from "../../core/visibility";

const subscribe = (changed: () => void) => onPageVisibility(changed);

export function usePageHidden(): boolean {
  return useSyncExternalStore(subscribe, pageHidden);
}
