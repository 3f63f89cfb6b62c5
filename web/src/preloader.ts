// The start-up preloader in index.html: faded out shortly after the first render is
// requested, then removed.

export const PRELOADER_ID = "zephion-preloader";
export const FADE_DELAY_MS = 150;
export const REMOVE_DELAY_MS = 350;

type Schedule = (fn: () => void, ms: number) => unknown;

// Call once, right after the root render has been requested.
export function startPreloaderFade(
  doc: Document = document,
  schedule: Schedule = (fn, ms) => setTimeout(fn, ms),
): void {
  schedule(() => {
    const el = doc.getElementById(PRELOADER_ID);
    if (!el) return;
    el.style.opacity = "0";
    schedule(() => el.remove(), REMOVE_DELAY_MS);
  }, FADE_DELAY_MS);
}
