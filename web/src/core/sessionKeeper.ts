// Keeps the signed-in session alive while the app runs for weeks in the tray: the token is
// renewed well before it expires, when the window is shown again and after the machine slept.
// It also judges a refusal: when the server turns a request down, asking it to renew the
// session tells a token it no longer accepts (wait for a new sign-in) from a refused request.
import { authRecord, authRefresh, authToken, dropToken, isAuthValid, toBackendError, tokenExpiry } from "./backend";
import { emit } from "./events";
import { onPageVisibility } from "./visibility";

/** valid: renewed just now; refused: a new sign-in is needed; unreachable: nobody can tell yet. */
export type SessionCheck = "valid" | "refused" | "unreachable";

export const SESSION_CHECK_MS = 60_000;

/** True while the client holds a token for `userId` that has not expired. */
export function sessionActiveFor(userId: string): boolean {
  return isAuthValid() && authRecord()?.id === userId;
}

function refuse(): SessionCheck {
  dropToken();
  emit("zephi_session_changed");
  return "refused";
}

let checking: Promise<SessionCheck> | null = null;

/** Renews the session with the server; calls made while one runs share its answer. */
export function checkSession(): Promise<SessionCheck> {
  checking ??= (async (): Promise<SessionCheck> => {
    if (!authRecord() || authToken() === "") return "refused";
    if (!isAuthValid()) return refuse();
    try {
      await authRefresh();
      return "valid";
    } catch (e) {
      const status = toBackendError(e).status;
      // 401: expired, revoked (password changed) or unknown user; 403: another collection's token.
      return status === 401 || status === 403 ? refuse() : "unreachable";
    }
  })().finally(() => {
    checking = null;
  });
  return checking;
}

export interface SessionKeeperOptions {
  checkMs?: number;
  /** After each renewal that the server accepted. */
  onRenewed?: () => void;
}

/** Starts the renewals; returns the stop. */
export function startSessionKeeper(options: SessionKeeperOptions = {}): () => void {
  const checkMs = options.checkMs ?? SESSION_CHECK_MS;
  // The life a token had when first seen: it is renewed once half of that is gone.
  let seenExpiry: number | null = null;
  let seenLife = 0;
  let lastTick = Date.now();
  let lastRenewal = 0;

  const renew = () => {
    lastRenewal = Date.now();
    void checkSession().then((result) => {
      if (result === "valid") options.onRenewed?.();
    });
  };

  const due = (now: number): boolean => {
    const expiry = tokenExpiry();
    if (expiry === null) return false;
    if (expiry !== seenExpiry) {
      seenExpiry = expiry;
      seenLife = Math.max(0, expiry - now);
    }
    return expiry - now <= seenLife / 2;
  };

  const tick = () => {
    const now = Date.now();
    // A timer that fires far later than asked for means the machine slept meanwhile.
    const slept = now - lastTick > 2 * checkMs + 5000;
    lastTick = now;
    if (!authRecord() || authToken() === "") return;
    if (slept || due(now) || !isAuthValid()) renew();
  };

  const onShown = () => {
    if (Date.now() - lastRenewal < checkMs / 2) return;
    if (authRecord() && authToken() !== "") renew();
  };

  due(Date.now());
  const timer = setInterval(tick, checkMs);
  const offVisibility = onPageVisibility((hidden) => {
    if (!hidden) onShown();
  });
  const online = () => onShown();
  if (typeof window !== "undefined") window.addEventListener("online", online);
  return () => {
    clearInterval(timer);
    offVisibility();
    if (typeof window !== "undefined") window.removeEventListener("online", online);
  };
}
