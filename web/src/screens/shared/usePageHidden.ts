// True while the window is hidden or minimised, for components that pause their own timers.
import { useEffect, useState } from "react";
import { onPageVisibility, pageHidden } from "../../core/visibility";

export function usePageHidden(): boolean {
  const [hidden, setHidden] = useState(pageHidden);
  useEffect(() => {
    setHidden(pageHidden());
    return onPageVisibility(setHidden);
  }, []);
  return hidden;
}
