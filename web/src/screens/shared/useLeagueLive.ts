import { useEffect, useState } from "react";
import { listen } from "../../core/events";
import { currentLeagueLive } from "../../core/leagueLive";

/** The running League match's latest figures, following each probe answer that changes them. */
export function useLeagueLive() {
  const [figures, setFigures] = useState(currentLeagueLive);
  useEffect(() => listen("zephi_league_live", (next) => setFigures(next ?? null)), []);
  return figures;
}
