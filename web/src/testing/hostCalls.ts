// The shell calls the core's host helpers make, as a test host records them.

/** The command of one main-window operation (`windowOperation` in core/host.ts). */
export function windowCall(op: string): string {
  return `plugin:window|${op}`;
}
