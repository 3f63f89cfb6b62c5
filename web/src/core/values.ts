// Values read from storage, the server, the host or a throw: the wrong kind reads as 0 or "".

export function finiteOr0(value: unknown): number {
  const n = typeof value === "number" ? value : Number(value);
  return Number.isFinite(n) ? n : 0;
}

export function textOf(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** The text a thrown value carries; "" when it has none, so the caller's own text stands in. */
export function messageOf(err: unknown): string {
  if (err instanceof Error) return err.message;
  if (err && typeof err === "object") return textOf((err as { message?: unknown }).message);
  return textOf(err);
}
