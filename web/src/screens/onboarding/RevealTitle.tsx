import { useEffect, useRef, useState } from "react";
import { REVEAL_END, REVEAL_PAUSE_MS, REVEAL_RUN_MS, REVEAL_START, revealGradient, revealPosition } from "./onboardingLogic";
import { useReducedMotion } from "./useReducedMotion";

/** The welcome title, painted by a colour band that sweeps across it again and again. */
export function RevealTitle({ text }: { text: string }) {
  const reduced = useReducedMotion();
  const [sweep, setSweep] = useState(REVEAL_START);
  // Reduced motion shows the title fully painted; a sweep starts again from the start.
  const [sweepFor, setSweepFor] = useState(reduced);
  if (sweepFor !== reduced) {
    setSweepFor(reduced);
    setSweep(REVEAL_START);
  }
  const p = reduced ? REVEAL_END : sweep;
  const ref = useRef<HTMLHeadingElement>(null);

  useEffect(() => {
    if (reduced) return;
    let frame = 0;
    let pause: ReturnType<typeof setTimeout> | undefined;
    let stopped = false;
    const run = () => {
      const started = performance.now();
      const tick = (now: number) => {
        if (stopped) return;
        const elapsed = now - started;
        setSweep(revealPosition(elapsed));
        if (elapsed < REVEAL_RUN_MS) {
          frame = requestAnimationFrame(tick);
          return;
        }
        pause = setTimeout(() => {
          setSweep(REVEAL_START);
          run();
        }, REVEAL_PAUSE_MS);
      };
      frame = requestAnimationFrame(tick);
    };
    // The first run waits until a tenth of the title can be seen.
    let observer: IntersectionObserver | undefined;
    if (typeof IntersectionObserver === "function" && ref.current) {
      observer = new IntersectionObserver(
        (entries) => {
          if (!entries.some((e) => e.isIntersecting)) return;
          observer?.disconnect();
          observer = undefined;
          run();
        },
        { threshold: 0.1 },
      );
      observer.observe(ref.current);
    } else {
      run();
    }
    return () => {
      stopped = true;
      observer?.disconnect();
      cancelAnimationFrame(frame);
      if (pause !== undefined) clearTimeout(pause);
    };
  }, [reduced]);

  const paint = revealGradient(p);
  return (
    <h1 ref={ref} className="zc-ob-title zc-ob-reveal" data-reveal={Math.round(p)}>
      <span style={{ backgroundImage: paint }}>{text}</span>
    </h1>
  );
}
