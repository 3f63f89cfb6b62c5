// The play time the launchers already keep for the catalogue's games (Steam, Lutris), read
// through the host once a session: the launchers' figures move only while their game runs.
import { hostBridge } from "./host";

export type PlaytimeSource = "steam" | "lutris";

export interface LauncherPlaytime {
  id: string;
  source: PlaytimeSource;
  minutes: number;
  /** Unix seconds, or null when the launcher has none. */
  lastPlayed: number | null;
}

let pending: Promise<LauncherPlaytime[]> | null = null;

function toEntry(value: unknown): LauncherPlaytime | null {
  if (!value || typeof value !== "object") return null;
  const v = value as Record<string, unknown>;
  if (typeof v.id !== "string" || (v.source !== "steam" && v.source !== "lutris")) return null;
  const minutes = typeof v.minutes === "number" && Number.isFinite(v.minutes) && v.minutes >= 0 ? Math.round(v.minutes) : 0;
  const last = typeof v.last_played === "number" && Number.isFinite(v.last_played) && v.last_played > 0 ? v.last_played : null;
  if (minutes === 0 && last === null) return null;
  return { id: v.id, source: v.source, minutes, lastPlayed: last };
}

/** Every entry the host reported; none outside the program or when the command fails. */
export async function queryLauncherPlaytime(): Promise<LauncherPlaytime[]> {
  const host = hostBridge();
  if (!host) return [];
  try {
    const reply = await host.invoke("read_launcher_playtime");
    return Array.isArray(reply) ? reply.map(toEntry).filter((e): e is LauncherPlaytime => e !== null) : [];
  } catch {
    return [];
  }
}

/** The session's copy, read on first use. */
export function launcherPlaytime(): Promise<LauncherPlaytime[]> {
  pending ??= queryLauncherPlaytime();
  return pending;
}

/** Per game, the launcher that counted the most minutes. */
export function bestPlaytimeByGame(entries: readonly LauncherPlaytime[]): Map<string, LauncherPlaytime> {
  const out = new Map<string, LauncherPlaytime>();
  for (const entry of entries) {
    const kept = out.get(entry.id);
    if (!kept || entry.minutes > kept.minutes) out.set(entry.id, entry);
  }
  return out;
}
