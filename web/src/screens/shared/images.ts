/** A picture that fails to load leaves its frame empty: no broken-image mark, no message. */
export function hideBroken(e: { currentTarget: HTMLImageElement }): void {
  e.currentTarget.style.visibility = "hidden";
}
