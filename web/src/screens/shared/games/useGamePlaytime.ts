import { useEffect, useState } from "react";
import { trackedMinutes } from "../../../core/activityDays";
import { listen } from "../../../core/events";
import { bestPlaytimeByGame, launcherPlaytime, type LauncherPlaytime } from "../../../core/launcherPlaytime";
import { loadSessionHistory } from "../../../core/play";

export interface GamePlaytime {
  launcher: LauncherPlaytime | null;
  trackedMinutes: number;
}

function recordedMinutes(gameId: string): number {
  return loadSessionHistory()
    .filter((entry) => entry.gameId === gameId)
    .reduce((sum, entry) => sum + entry.minutes, 0);
}

/** Per game: what its launcher counted, and the minutes our own sessions tracked. */
export function useGamePlaytime(): (gameId: string) => GamePlaytime {
  const [launchers, setLaunchers] = useState<Map<string, LauncherPlaytime>>(new Map());
  const [, setTracked] = useState(0);
  useEffect(() => {
    let gone = false;
    void launcherPlaytime().then((entries) => {
      if (!gone) setLaunchers(bestPlaytimeByGame(entries));
    });
    return () => {
      gone = true;
    };
  }, []);
  // Tracked time moves with every session that ends.
  useEffect(() => listen("zephi_sessions_history_updated", () => setTracked((n) => n + 1)), []);
  return (gameId) => ({
    launcher: launchers.get(gameId) ?? null,
    trackedMinutes: trackedMinutes(gameId, recordedMinutes(gameId)),
  });
}
