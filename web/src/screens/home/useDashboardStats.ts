// The dashboard's statistics snapshot: taken on mount and again on each session or reward
// event, never on a timer, so "Resets in" stays as it was between events.
import { useEffect, useState } from "react";
import { dashboardStats, getActiveSession, type DashboardStats } from "../../core/play";
import { listen } from "../../core/events";

function snapshot(): DashboardStats {
  return { ...dashboardStats(), activeSession: getActiveSession() };
}

export function useDashboardStats(userKey: string): DashboardStats {
  const [stats, setStats] = useState(snapshot);
  useEffect(() => {
    const refresh = () => setStats(snapshot());
    // A user change (sign-in, sign-out) changes the totals the snapshot reads.
    refresh();
    const offs = [
      listen("zephi_session_started", refresh),
      listen("zephi_session_tick", refresh),
      listen("zephi_session_stopped", refresh),
      listen("zephi_reward_granted", refresh),
      listen("zephi_day_changed", refresh),
    ];
    return () => offs.forEach((off) => off());
  }, [userKey]);
  return stats;
}

/** The live session as the session events report it, for one favourite card. */
export function useLiveSession() {
  const [session, setSession] = useState(getActiveSession);
  useEffect(() => {
    const offs = [
      listen("zephi_session_started", (s) => setSession(s ?? getActiveSession())),
      listen("zephi_session_tick", (s) => setSession(s ?? getActiveSession())),
      listen("zephi_session_stopped", () => setSession(null)),
    ];
    return () => offs.forEach((off) => off());
  }, []);
  return session;
}
