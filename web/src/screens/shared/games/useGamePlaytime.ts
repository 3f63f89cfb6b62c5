import { useEffect, useState } from "react";
import { trackedMinutes } from "../../../core/activityDays";
import { listen } from "../../../core/events";
import { bestPlaytimeByGame, launcherPlaytime, type LauncherPlaytime } from "../../../core/launcherPlaytime";
import { loadSessionHistory } from "../../../core/play";

export interface GamePlaytime {
  launcher: LauncherPlaytime | null;
  trackedMinutes: number;
}

// Read once per change of the history, not once per game on every drawing.
function recordedMinutesByGame(): Map<string, number> {
  const out = new Map<string, number>();
  for (const entry of loadSessionHistory()) out.set(entry.gameId, (out.get(entry.gameId) ?? 0) + entry.minutes);
  return out;
}

/** Per game: what its launcher counted, and the minutes our own sessions tracked. */
export function useGamePlaytime(): (gameId: string) => GamePlaytime {
  const [launchers, setLaunchers] = useState<Map<string, LauncherPlaytime>>(new Map());
  const [recorded, setRecorded] = useState(recordedMinutesByGame);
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
  useEffect(() => listen("zephi_sessions_history_updated", () => setRecorded(recordedMinutesByGame())), []);
  return (gameId) => ({
    launcher: launchers.get(gameId) ?? null,
    trackedMinutes: trackedMinutes(gameId, recorded.get(gameId) ?? 0),
  });
}
