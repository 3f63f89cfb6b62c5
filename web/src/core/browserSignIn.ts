// Browser sign-in: a loopback redirect with a proof key (PKCE, S256). The page asks the host
// for a listener, opens the authorize page in the system browser and waits for the callback.
import { authRefresh, authRecord, authToken, saveAuth, type ServerUser } from "./backend";
import { messageOf, textOf } from "./values";
import { isNativeHost } from "./games";
import { hostBridge, hostConfig, openWithHost, type HostEvent } from "./host";
import { saveSession, toUserRecord, type UserRecord } from "./session";
import { t } from "../i18n/translate";

export const DEFAULT_CALLBACK_PORT = 45712;
export const AUTH_CALLBACK_EVENT = "zephi_auth_callback";

export interface SignInAttempt {
  state: string;
  codeVerifier: string;
  codeChallenge: string;
}

export interface PreparedSignIn {
  port: number;
  authUrl: string;
  session: SignInAttempt;
}

export interface AuthCallbackPayload {
  code?: string | null;
  token?: string | null;
  state?: string | null;
  error?: string | null;
}

export type SignInSuccess = (user: UserRecord) => void;
export type SignInError = (message: string) => void;

export function base64UrlEncode(bytes: Uint8Array | ArrayBuffer): string {
  const view = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  let binary = "";
  for (const byte of view) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

export function randomToken(byteCount = 32): string {
  const bytes = new Uint8Array(byteCount);
  crypto.getRandomValues(bytes);
  return base64UrlEncode(bytes);
}

export async function sha256Base64Url(text: string): Promise<string> {
  const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(text));
  return base64UrlEncode(digest);
}

export async function createSignInAttempt(): Promise<SignInAttempt> {
  const state = randomToken(32);
  const codeVerifier = randomToken(48);
  return { state, codeVerifier, codeChallenge: await sha256Base64Url(codeVerifier) };
}

export async function prepareBrowserSignIn(): Promise<PreparedSignIn> {
  const session = await createSignInAttempt();
  let port = DEFAULT_CALLBACK_PORT;
  const host = hostBridge();
  if (host) {
    try {
      const reply = await host.invoke("start_auth_listener", { expectedState: session.state });
      if (typeof reply === "number" && Number.isInteger(reply) && reply > 0) port = reply;
    } catch {
      // no listener: the flow goes on with the default port
    }
  }
  const callback = `http://127.0.0.1:${port}/callback`;
  const authUrl =
    `${hostConfig().webUrl}/authorize?callback=${encodeURIComponent(callback)}` +
    `&state=${session.state}&code_challenge=${session.codeChallenge}&code_challenge_method=S256`;
  return { port, authUrl, session };
}

export async function cancelBrowserSignIn(): Promise<void> {
  const host = hostBridge();
  if (!host) return;
  try {
    await host.invoke("cancel_auth_listener");
  } catch {
    // nothing to report: the listener ends by itself
  }
}

export async function openInBrowser(url: string): Promise<void> {
  try {
    await openWithHost(url);
  } catch {
    window.open(url, "_blank", "noopener,noreferrer");
  }
}


const EXCHANGE_PATH = "/api/desktop/exchange-code";

async function postExchange(base: string, body: string): Promise<Response> {
  return fetch(base + EXCHANGE_PATH, { method: "POST", headers: { "Content-Type": "application/json" }, body });
}

/**
 * The desktop web host first; its failure or failure status sends the same request to the site.
 * When both are one address, a refusal already is the site's answer: asking again would only
 * meet the code the refusal burned and report that instead of the real reason.
 */
async function exchangeCode(code: string, codeVerifier: string): Promise<{ ok: boolean; body: Record<string, unknown> }> {
  const body = JSON.stringify({ code, code_verifier: codeVerifier });
  const { webUrl, siteUrl } = hostConfig();
  let response: Response | undefined;
  try {
    response = await postExchange(webUrl, body);
  } catch {
    response = undefined;
  }
  const siteAlreadyAnswered = response !== undefined && siteUrl === webUrl;
  if (!response || (!response.ok && !siteAlreadyAnswered)) response = await postExchange(siteUrl, body);
  const parsed: unknown = await response.json();
  const record = parsed && typeof parsed === "object" && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : {};
  return { ok: response.ok, body: record };
}

/** Puts a token into the auth store; on failure the previous auth comes back. */
async function withTemporaryToken<T>(token: string, op: () => Promise<T>): Promise<T> {
  const previousToken = authToken();
  const previousRecord = authRecord();
  saveAuth(token, null);
  try {
    return await op();
  } catch (err) {
    saveAuth(previousToken, previousRecord);
    throw err;
  }
}

/** Applies the callback rules in order; exactly one of the callbacks runs. */
export async function handleSignInCallback(
  attempt: SignInAttempt,
  payload: AuthCallbackPayload | null | undefined,
  onSuccess: SignInSuccess,
  onError: SignInError,
): Promise<void> {
  const p = payload ?? {};
  if (p.state !== attempt.state) {
    onError("Security verification failed. State parameter mismatch.");
    return;
  }
  if (textOf(p.error) !== "") {
    onError(textOf(p.error));
    return;
  }
  let user: UserRecord;
  try {
    if (textOf(p.token) !== "") {
      const { record } = await withTemporaryToken(textOf(p.token), authRefresh);
      user = toUserRecord(record, "email");
    } else if (textOf(p.code) !== "") {
      const { ok, body } = await exchangeCode(textOf(p.code), attempt.codeVerifier);
      if (!ok || textOf(body.error) !== "") {
        onError(textOf(body.error) || t("errors.exchangeCode"));
        return;
      }
      const token = textOf(body.token);
      const record = body.record;
      if (token === "" || !record || typeof record !== "object") {
        onError(t("errors.noToken"));
        return;
      }
      saveAuth(token, record as ServerUser);
      user = toUserRecord(record as ServerUser);
    } else {
      onError(t("errors.noToken"));
      return;
    }
    saveSession(user);
  } catch (err) {
    onError(messageOf(err) || t("errors.authFailed"));
    return;
  }
  onSuccess(user);
}

interface CallbackMessage {
  type?: unknown;
  payload?: unknown;
}

/** Resolves to the unsubscribe operation; the subscription outlives a success or an error. */
export async function listenForSignInCallback(
  attempt: SignInAttempt,
  onSuccess: SignInSuccess,
  onError: SignInError,
): Promise<() => void> {
  const handle = (payload: unknown) => {
    void handleSignInCallback(attempt, payload as AuthCallbackPayload, onSuccess, onError);
  };
  const host = hostBridge();
  if (isNativeHost() && host) {
    return host.listen(AUTH_CALLBACK_EVENT, (event: HostEvent) => handle(event?.payload));
  }
  const onMessage = (event: MessageEvent) => {
    // Only this page may post a callback: other frames and windows could inject one.
    if (event.origin !== window.location.origin || (event.source !== null && event.source !== window)) return;
    const data = event.data as CallbackMessage | null | undefined;
    if (!data || data.type !== AUTH_CALLBACK_EVENT) return;
    handle(data.payload);
  };
  window.addEventListener("message", onMessage);
  return () => window.removeEventListener("message", onMessage);
}

export interface BrowserSignInController {
  isModalOpen(): boolean;
  startFlow(): Promise<void>;
  handleCancel(): Promise<void>;
  handleOpenAgain(): Promise<void>;
}

/** One per screen; `onChange` runs whenever the waiting flag changes. */
export function createBrowserSignInController(
  onSuccess: SignInSuccess,
  onError: SignInError,
  onChange?: (waiting: boolean) => void,
): BrowserSignInController {
  let waiting = false;
  let prepared: PreparedSignIn | null = null;
  let unsubscribe: (() => void) | null = null;
  // Bumped by every start and cancel: a start still opening or subscribing when a cancel or a
  // newer start arrives must not leave its subscription or its waiting flag behind.
  let attempt = 0;

  const setWaiting = (next: boolean) => {
    if (waiting === next) return;
    waiting = next;
    onChange?.(next);
  };
  const release = () => {
    const old = unsubscribe;
    unsubscribe = null;
    try {
      old?.();
    } catch {
      // a failing release changes nothing for the next attempt
    }
  };

  return {
    isModalOpen: () => waiting,
    async startFlow() {
      release();
      const mine = ++attempt;
      try {
        const flow = await prepareBrowserSignIn();
        if (mine !== attempt) return;
        prepared = flow;
        setWaiting(true);
        // Subscribed before the browser opens: a browser that redirects at once (a session it
        // already holds) must not reach the listener before anyone hears its event.
        const off = await listenForSignInCallback(
          flow.session,
          (user) => {
            setWaiting(false);
            onSuccess(user);
          },
          (message) => {
            onError(message);
            setWaiting(false);
          },
        );
        if (mine !== attempt) {
          off();
          return;
        }
        unsubscribe = off;
        await openInBrowser(flow.authUrl);
      } catch (err) {
        if (mine !== attempt) return;
        onError(messageOf(err) || t("errors.browserStart"));
        setWaiting(false);
      }
    },
    async handleCancel() {
      attempt += 1;
      setWaiting(false);
      release();
      await cancelBrowserSignIn();
    },
    async handleOpenAgain() {
      if (prepared) await openInBrowser(prepared.authUrl);
    },
  };
}
