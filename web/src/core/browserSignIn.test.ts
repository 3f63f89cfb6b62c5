import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { authToken, saveAuth } from "./backend";
import {
  base64UrlEncode,
  createBrowserSignInController,
  createSignInAttempt,
  handleSignInCallback,
  listenForSignInCallback,
  prepareBrowserSignIn,
  randomToken,
  sha256Base64Url,
  type SignInAttempt,
} from "./browserSignIn";
import type { HostBridge, HostEvent } from "./host";

interface FakeHost {
  invoke: ReturnType<typeof vi.fn>;
  emit(event: string, payload: unknown): void;
  listeners: Map<string, Set<(e: HostEvent) => void>>;
}

// The page-global bridge as the host defines it: invoke by command name, listen per event.
function installHost(replies: Record<string, (args?: object) => unknown>): FakeHost {
  const listeners = new Map<string, Set<(e: HostEvent) => void>>();
  const invoke = vi.fn(async (command: string, args?: object) => {
    const reply = replies[command];
    if (!reply) throw `unknown command ${command}`;
    return reply(args);
  });
  const bridge: HostBridge = {
    invoke,
    async listen(event, handler) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event)!.add(handler);
      return () => listeners.get(event)!.delete(handler);
    },
  };
  window.__ZEPHION_HOST__ = bridge;
  return {
    invoke,
    listeners,
    emit(event, payload) {
      for (const handler of listeners.get(event) ?? []) handler({ event, payload });
    },
  };
}

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "log").mockImplementation(() => {});
});
afterEach(() => {
  delete window.__ZEPHION_HOST__;
  vi.unstubAllEnvs();
  vi.restoreAllMocks();
});

describe("proof key", () => {
  it("encodes base64url without padding", () => {
    expect(base64UrlEncode(new Uint8Array([0xfb, 0xff]))).toBe("-_8");
    expect(base64UrlEncode(new Uint8Array([0x66, 0x6f]))).toBe("Zm8");
    expect(base64UrlEncode(new Uint8Array([]))).toBe("");
  });

  it("derives the S256 challenge of a known verifier", async () => {
    expect(await sha256Base64Url("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")).toBe(
      "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM",
    );
  });

  it("creates a fresh attempt with state, verifier and matching challenge", async () => {
    const a = await createSignInAttempt();
    const b = await createSignInAttempt();
    expect(a.state).toMatch(/^[A-Za-z0-9_-]{43}$/);
    expect(a.codeVerifier).toMatch(/^[A-Za-z0-9_-]{64}$/);
    expect(a.codeChallenge).toBe(await sha256Base64Url(a.codeVerifier));
    expect(a.state).not.toBe(b.state);
    expect(randomToken()).toHaveLength(43);
  });
});

describe("prepareBrowserSignIn", () => {
  it("uses the listener's port in an encoded callback, state and challenge as they are", async () => {
    vi.stubEnv("VITE_ZEPHION_WEB_URL", "https://web.zephion.test/");
    const host = installHost({ start_auth_listener: () => 51234 });
    const flow = await prepareBrowserSignIn();
    expect(host.invoke).toHaveBeenCalledWith("start_auth_listener", { expectedState: flow.session.state });
    expect(flow.port).toBe(51234);
    expect(flow.authUrl).toBe(
      "https://web.zephion.test/authorize?callback=http%3A%2F%2F127.0.0.1%3A51234%2Fcallback" +
        `&state=${flow.session.state}&code_challenge=${flow.session.codeChallenge}&code_challenge_method=S256`,
    );
  });

  it("falls back to port 45712 when the listener fails, or outside the host", async () => {
    installHost({ start_auth_listener: () => Promise.reject("Address in use") });
    expect((await prepareBrowserSignIn()).authUrl).toContain("callback=http%3A%2F%2F127.0.0.1%3A45712%2Fcallback");
    delete window.__ZEPHION_HOST__;
    expect((await prepareBrowserSignIn()).port).toBe(45712);
  });
});

describe("callback rules that need no server", () => {
  const attempt: SignInAttempt = { state: "S1", codeVerifier: "v", codeChallenge: "c" };
  const run = async (payload: object) => {
    const onSuccess = vi.fn();
    const onError = vi.fn();
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    await handleSignInCallback(attempt, payload, onSuccess, onError);
    return { onSuccess, onError, fetched: fetchSpy.mock.calls.length };
  };

  it.each([
    [{ state: "other", token: "t", code: "c" }, "Security verification failed. State parameter mismatch."],
    [{ state: null, token: "t" }, "Security verification failed. State parameter mismatch."],
    [{ state: "S1", error: "access_denied", token: "t", code: "c" }, "access_denied"],
    [{ state: "S1", error: "", token: "", code: "" }, "No valid authentication token was received."],
    [{ state: "S1", error: null, token: null, code: null }, "No valid authentication token was received."],
  ])("%j -> %j, without a request or a change of the auth store", async (payload, message) => {
    saveAuth("previous-token", { id: "prev" });
    const { onSuccess, onError, fetched } = await run(payload);
    expect(onError).toHaveBeenCalledWith(message);
    expect(onSuccess).not.toHaveBeenCalled();
    expect(fetched).toBe(0);
    expect(authToken()).toBe("previous-token");
  });
});

describe("subscription", () => {
  const attempt: SignInAttempt = { state: "S1", codeVerifier: "v", codeChallenge: "c" };

  it("outside the host takes callbacks posted by the page itself only", async () => {
    const onError = vi.fn();
    const stop = await listenForSignInCallback(attempt, vi.fn(), onError);
    window.dispatchEvent(
      new MessageEvent("message", {
        data: { type: "zephi_auth_callback", payload: { state: "S1", error: "from elsewhere" } },
        origin: "https://evil.test",
      }),
    );
    window.dispatchEvent(new MessageEvent("message", { data: { type: "other", payload: { state: "S1", error: "x" } }, origin: window.location.origin }));
    window.dispatchEvent(new MessageEvent("message", { data: null, origin: window.location.origin }));
    expect(onError).not.toHaveBeenCalled();
    window.dispatchEvent(
      new MessageEvent("message", {
        data: { type: "zephi_auth_callback", payload: { state: "S1", error: "denied" } },
        origin: window.location.origin,
        source: window,
      }),
    );
    await vi.waitFor(() => expect(onError).toHaveBeenCalledWith("denied"));
    stop();
    window.dispatchEvent(
      new MessageEvent("message", {
        data: { type: "zephi_auth_callback", payload: { state: "S1", error: "late" } },
        origin: window.location.origin,
        source: window,
      }),
    );
    await new Promise((r) => setTimeout(r, 10));
    expect(onError).toHaveBeenCalledTimes(1);
  });

  it("in the host listens to the host event and stays until released", async () => {
    const host = installHost({});
    const onError = vi.fn();
    const stop = await listenForSignInCallback(attempt, vi.fn(), onError);
    host.emit("zephi_auth_callback", { state: "S1", error: "first", token: null, code: null });
    host.emit("zephi_auth_callback", { state: "S2", error: null, token: "t", code: null });
    await vi.waitFor(() => expect(onError).toHaveBeenCalledTimes(2));
    expect(onError.mock.calls).toEqual([["first"], ["Security verification failed. State parameter mismatch."]]);
    stop();
    expect(host.listeners.get("zephi_auth_callback")!.size).toBe(0);
  });
});

describe("controller", () => {
  it("waits after opening the address, reports an error and stops waiting", async () => {
    const host = installHost({ start_auth_listener: () => 50001, "plugin:opener|open_url": () => null });
    const onError = vi.fn();
    const changes: boolean[] = [];
    const flow = createBrowserSignInController(vi.fn(), onError, (w) => changes.push(w));
    await flow.startFlow();
    expect(flow.isModalOpen()).toBe(true);
    const openCall = host.invoke.mock.calls.find(([c]) => c === "plugin:opener|open_url")!;
    const url = (openCall[1] as { url: string }).url;
    expect(openCall[1]).toEqual({ url });
    expect(url).toContain("127.0.0.1%3A50001");

    await flow.handleOpenAgain();
    const opens = host.invoke.mock.calls.filter(([c]) => c === "plugin:opener|open_url");
    expect(opens.map(([, a]) => (a as { url: string }).url)).toEqual([url, url]);

    const state = new URL(url).searchParams.get("state");
    host.emit("zephi_auth_callback", { state, error: "Sign-in was cancelled.", token: null, code: null });
    await vi.waitFor(() => expect(onError).toHaveBeenCalledWith("Sign-in was cancelled."));
    expect(flow.isModalOpen()).toBe(false);
    expect(changes).toEqual([true, false]);
  });

  it("cancel stops waiting, releases the subscription and cancels the listener", async () => {
    const host = installHost({
      start_auth_listener: () => 50002,
      "plugin:opener|open_url": () => null,
      cancel_auth_listener: () => Promise.reject("no listener"),
    });
    const flow = createBrowserSignInController(vi.fn(), vi.fn());
    await flow.startFlow();
    await flow.handleCancel();
    expect(flow.isModalOpen()).toBe(false);
    expect(host.listeners.get("zephi_auth_callback")!.size).toBe(0);
    expect(host.invoke).toHaveBeenCalledWith("cancel_auth_listener");
  });

  it("is subscribed before the browser opens, so an immediate redirect is heard", async () => {
    const host: FakeHost = installHost({
      start_auth_listener: () => 50008,
      "plugin:opener|open_url": (args) => {
        const state = new URL((args as { url: string }).url).searchParams.get("state");
        host.emit("zephi_auth_callback", { state, error: "Denied at once.", token: null, code: null });
        return null;
      },
    });
    const onError = vi.fn();
    const flow = createBrowserSignInController(vi.fn(), onError);
    await flow.startFlow();
    await vi.waitFor(() => expect(onError).toHaveBeenCalledWith("Denied at once."));
    expect(flow.isModalOpen()).toBe(false);
  });

  it("a new start releases the previous subscription", async () => {
    const host = installHost({ start_auth_listener: () => 50003, "plugin:opener|open_url": () => null });
    const flow = createBrowserSignInController(vi.fn(), vi.fn());
    await flow.startFlow();
    await flow.startFlow();
    expect(host.listeners.get("zephi_auth_callback")!.size).toBe(1);
    expect(host.invoke.mock.calls.filter(([c]) => c === "start_auth_listener")).toHaveLength(2);
  });

  it("a cancel while the browser is still opening leaves no subscription and no overlay", async () => {
    let opened!: () => void;
    const host = installHost({
      start_auth_listener: () => 50006,
      "plugin:opener|open_url": () => new Promise<void>((resolve) => (opened = resolve)),
      cancel_auth_listener: () => null,
    });
    const onSuccess = vi.fn();
    const onError = vi.fn();
    const flow = createBrowserSignInController(onSuccess, onError);
    const starting = flow.startFlow();
    await vi.waitFor(() => expect(opened).toBeTypeOf("function"));
    expect(flow.isModalOpen()).toBe(true);
    await flow.handleCancel();
    opened();
    await starting;
    expect(flow.isModalOpen()).toBe(false);
    expect(host.listeners.get("zephi_auth_callback")?.size ?? 0).toBe(0);
    expect([onSuccess.mock.calls.length, onError.mock.calls.length]).toEqual([0, 0]);
  });

  it("of two starts pressed together only the later one stays subscribed", async () => {
    const host = installHost({ start_auth_listener: () => 50007, "plugin:opener|open_url": () => null });
    const flow = createBrowserSignInController(vi.fn(), vi.fn());
    await Promise.all([flow.startFlow(), flow.startFlow()]);
    expect(host.listeners.get("zephi_auth_callback")!.size).toBe(1);
    expect(flow.isModalOpen()).toBe(true);
  });

  it("opens in a new browsing context when the native opener fails", async () => {
    installHost({ start_auth_listener: () => 50004, "plugin:opener|open_url": () => Promise.reject("no opener") });
    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    const flow = createBrowserSignInController(vi.fn(), vi.fn());
    await flow.startFlow();
    expect(open).toHaveBeenCalledWith(expect.stringContaining("/authorize?callback="), "_blank", "noopener,noreferrer");
    expect(flow.isModalOpen()).toBe(true);
  });

  it("a failing subscription reports the start failure and stops waiting", async () => {
    installHost({ start_auth_listener: () => 50005, "plugin:opener|open_url": () => null });
    window.__ZEPHION_HOST__!.listen = () => Promise.reject({});
    const onError = vi.fn();
    const flow = createBrowserSignInController(vi.fn(), onError);
    await flow.startFlow();
    expect(onError).toHaveBeenCalledWith("Could not start browser authentication.");
    expect(flow.isModalOpen()).toBe(false);
  });
});
