// UTC days: quests, the gameplay cap, clip counts, the streak and every grant's day change at
// 00:00 UTC.

export function utcDateOf(moment: Date): string {
  return moment.toISOString().slice(0, 10);
}

/** Today's UTC date as YYYY-MM-DD. */
export function todayUtc(): string {
  return utcDateOf(new Date());
}

/** Milliseconds from `now` to the next 00:00 UTC. */
export function msUntilUtcMidnight(now = Date.now()): number {
  const next = new Date(now);
  next.setUTCHours(24, 0, 0, 0);
  return next.getTime() - now;
}
