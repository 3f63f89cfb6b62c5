// The one place that decides whether the window's own animations run. Every animation in the
// stylesheets stops while <html> carries data-motion="paused", and plays out at once while it
// carries data-reduce-motion (styles/motion.css).
import { listen } from "./events";
import { getActiveSession } from "./play";
import { readSetting } from "./settings";
import { pageHidden } from "./visibility";

export interface MotionState {
  hidden: boolean;
  focused: boolean;
  playing: boolean;
  /** Stop them for the whole of a play session, shown and focused or not (a setting's job). */
  pauseWhilePlaying: boolean;
}

/** Nothing animates on a window nobody sees, nor behind the player's game. */
export function animationsRun(state: MotionState): boolean {
  if (state.hidden) return false;
  if (!state.playing) return true;
  return state.focused && !state.pauseWhilePlaying;
}

export interface MotionGateOptions {
  /** Read at every change; the default never pauses a shown, focused window. */
  pauseWhilePlaying?: () => boolean;
}

/** "Reduce motion" in the settings, or the system's own reduced-motion preference. */
export function motionReduced(setting: unknown, systemPrefersLess: boolean): boolean {
  return setting === true || systemPrefersLess;
}

function systemQuery(): MediaQueryList | undefined {
  try {
    return typeof matchMedia === "function" ? matchMedia("(prefers-reduced-motion: reduce)") : undefined;
  } catch {
    return undefined;
  }
}

/** Keeps `data-motion` and `data-reduce-motion` on the root element up to date; returns the
 * stop. */
export function startMotionGate(options: MotionGateOptions = {}): () => void {
  if (typeof document === "undefined" || typeof window === "undefined") return () => undefined;
  const root = document.documentElement;
  const update = () => {
    const run = animationsRun({
      hidden: pageHidden(),
      focused: document.hasFocus(),
      playing: getActiveSession() !== null,
      pauseWhilePlaying: options.pauseWhilePlaying?.() ?? false,
    });
    if (run) delete root.dataset.motion;
    else root.dataset.motion = "paused";
    if (motionReduced(readSetting("reduce_motion"), system?.matches === true)) root.dataset.reduceMotion = "true";
    else delete root.dataset.reduceMotion;
  };
  const system = systemQuery();
  system?.addEventListener?.("change", update);
  const domEvents: [EventTarget, string][] = [
    [document, "visibilitychange"],
    [window, "focus"],
    [window, "blur"],
  ];
  for (const [target, name] of domEvents) target.addEventListener(name, update);
  const offStart = listen("zephi_session_started", update);
  const offStop = listen("zephi_session_stopped", update);
  const offSetting = listen("zephi_setting_change", update);
  update();
  return () => {
    for (const [target, name] of domEvents) target.removeEventListener(name, update);
    offStart();
    offStop();
    offSetting();
    system?.removeEventListener?.("change", update);
    delete root.dataset.motion;
    delete root.dataset.reduceMotion;
  };
}
