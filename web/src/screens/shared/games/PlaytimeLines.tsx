import { launcherPlaytimeLine, trackedLine } from "./playtimeText";
import type { GamePlaytime } from "./useGamePlaytime";

/** Our tracked time beside what the game's launcher counted; nothing when neither is known. */
export function PlaytimeLines({ playtime, className }: { playtime: GamePlaytime; className: string }) {
  const tracked = trackedLine(playtime.trackedMinutes);
  const launcher = playtime.launcher ? launcherPlaytimeLine(playtime.launcher) : "";
  if (tracked === "" && launcher === "") return null;
  return (
    <span className={className}>
      {tracked !== "" && (
        <span data-tracked-time title={tracked}>
          {tracked}
        </span>
      )}
      {launcher !== "" && (
        <span data-launcher-time title={launcher}>
          {launcher}
        </span>
      )}
    </span>
  );
}
