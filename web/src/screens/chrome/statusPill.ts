export interface SessionLike {
  isActive?: unknown;
  gameName?: unknown;
}

export interface StatusPill {
  live: boolean;
  text: string;
}

export function statusPill(session: SessionLike | null | undefined): StatusPill {
  if (session && session.isActive === true) {
    const name = typeof session.gameName === "string" ? session.gameName : "";
    return { live: true, text: `${name} - Live Tracking` };
  }
  return { live: false, text: "Ready to track" };
}
