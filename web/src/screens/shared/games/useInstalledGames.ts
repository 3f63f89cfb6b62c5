// An installed-game scan owned by one showing of a screen. Every scan's result replaces the
// ids when it arrives, so the last to finish wins; nothing lands after the screen is gone.
import { useCallback, useEffect, useRef, useState } from "react";
import { scanInstalledGames } from "../../../core/games";

export interface InstalledGames {
  installedIds: string[];
  scanning: boolean;
  /** Runs a scan; with `visible` the scanning flag is set until this scan answers. */
  scan(visible: boolean): void;
}

export function useInstalledGames(initial: () => string[] = () => []): InstalledGames {
  const [installedIds, setInstalledIds] = useState<string[]>(initial);
  const [visibleScans, setVisibleScans] = useState(0);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const scan = useCallback((visible: boolean) => {
    if (visible) setVisibleScans((n) => n + 1);
    scanInstalledGames()
      .catch(() => [] as string[])
      .then((ids) => {
        if (!mounted.current) return;
        setInstalledIds(Array.isArray(ids) ? ids : []);
        if (visible) setVisibleScans((n) => n - 1);
      });
  }, []);

  return { installedIds, scanning: visibleScans > 0, scan };
}
