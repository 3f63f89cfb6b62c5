import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import type { RunningService } from "../../../testkit/service";
import { authRecord, authToken, isAuthValid } from "./backend";
import { createSignInAttempt, handleSignInCallback, type AuthCallbackPayload, type SignInAttempt } from "./browserSignIn";
import { getCurrentUser, registerAccount, signOut } from "./session";
import { freshPage, pointAt, startCoreService, uniqueAccount } from "../testing/serverSupport";

let service: RunningService;
const acct = uniqueAccount();
let userId: string;

beforeAll(async () => {
  service = await startCoreService({ env: { ZEPHION_TEST_TOKEN_RESPONSE: "1" } });
  userId = (await registerAccount(acct.username, acct.email, acct.password)).id;
});
afterAll(async () => {
  await service?.stop();
});
beforeEach(() => {
  freshPage();
  pointAt(service.url);
  vi.spyOn(console, "log").mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
});

/** Signs in on the service's authorize page as a browser would; returns the callback's query. */
async function authorize(base: string, attempt: SignInAttempt, response: "code" | "token" = "code") {
  const form = new URLSearchParams({
    callback: "http://127.0.0.1:45712/callback",
    state: attempt.state,
    code_challenge: attempt.codeChallenge,
    code_challenge_method: "S256",
    response,
    identity: acct.email,
    password: acct.password,
  });
  const res = await fetch(`${base}/authorize`, { method: "POST", body: form, redirect: "manual" });
  expect(res.status).toBe(303);
  const location = new URL(res.headers.get("location")!);
  expect(`${location.origin}${location.pathname}`).toBe("http://127.0.0.1:45712/callback");
  const q = location.searchParams;
  return { code: q.get("code"), token: q.get("token"), state: q.get("state"), error: q.get("error") };
}

async function handle(attempt: SignInAttempt, payload: AuthCallbackPayload) {
  let outcome: { ok: true; user: ReturnType<typeof getCurrentUser> } | { ok: false; message: string } | undefined;
  await handleSignInCallback(
    attempt,
    payload,
    (user) => (outcome = { ok: true, user }),
    (message) => (outcome = { ok: false, message }),
  );
  return outcome!;
}

// A desktop web host that answers every exchange with a fixed reply.
async function fixedHost(status: number, body: string): Promise<{ url: string; hits: () => number; close: () => Promise<void> }> {
  let hits = 0;
  const server: Server = createServer((req, res) => {
    hits += 1;
    req.resume();
    res.writeHead(status, { "Content-Type": "application/json" }).end(body);
  });
  await new Promise<void>((r) => server.listen(0, "127.0.0.1", r));
  const { port } = server.address() as AddressInfo;
  return { url: `http://127.0.0.1:${port}`, hits: () => hits, close: () => new Promise((r) => server.close(() => r())) };
}

async function closedPort(): Promise<string> {
  const host = await fixedHost(200, "{}");
  await host.close();
  return host.url;
}

describe("code exchange with the service", () => {
  it("a code from the authorize page exchanges for a token and the account", async () => {
    const attempt = await createSignInAttempt();
    const payload = await authorize(service.url, attempt);
    expect(payload.state).toBe(attempt.state);
    const outcome = await handle(attempt, payload);
    expect(outcome).toMatchObject({ ok: true, user: { id: userId, email: acct.email, isPlatformAuth: true, authProvider: "email" } });
    expect(isAuthValid()).toBe(true);
    expect(authRecord()?.id).toBe(userId);
    expect(getCurrentUser().id).toBe(userId);
    expect(JSON.parse(localStorage.getItem("zephi_desktop_session")!)).toMatchObject({ id: userId, isPlatformAuth: true });
  });

  it.each([
    ["a wrong verifier", "Invalid code verifier."],
    ["a reused code", "Invalid or expired code."],
  ])("refuses %s with the service's text", async (what, message) => {
    const attempt = await createSignInAttempt();
    const payload = await authorize(service.url, attempt);
    if (what === "a reused code") expect((await handle(attempt, payload)).ok).toBe(true);
    signOut();
    // The web host unreachable: the site alone answers.
    pointAt(service.url, await closedPort(), service.url);
    const used = what === "a wrong verifier" ? { ...attempt, codeVerifier: (await createSignInAttempt()).codeVerifier } : attempt;
    expect(await handle(used, payload)).toEqual({ ok: false, message });
    expect(isAuthValid()).toBe(false);
  });

  it("one service as web host and site reports a wrong verifier once, with its own text", async () => {
    const attempt = await createSignInAttempt();
    const payload = await authorize(service.url, attempt);
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    const wrong = { ...attempt, codeVerifier: (await createSignInAttempt()).codeVerifier };
    expect(await handle(wrong, payload)).toEqual({ ok: false, message: "Invalid code verifier." });
    const exchanges = fetchSpy.mock.calls.filter(([url]) => String(url).includes("/api/desktop/exchange-code"));
    expect(exchanges).toHaveLength(1);
    expect(isAuthValid()).toBe(false);
  });

  it("refuses an expired code", async () => {
    const shortLived = await startCoreService({ env: { ZEPHION_CODE_TTL: "1" } });
    try {
      await registerAccount(acct.username, acct.email, acct.password);
      signOut();
      const attempt = await createSignInAttempt();
      const payload = await authorize(shortLived.url, attempt);
      await new Promise((r) => setTimeout(r, 1500));
      expect(await handle(attempt, payload)).toEqual({ ok: false, message: "Invalid or expired code." });
    } finally {
      await shortLived.stop();
    }
  });

  it("a callback token is refreshed into the account, and beats a code", async () => {
    const attempt = await createSignInAttempt();
    const payload = await authorize(service.url, attempt, "token");
    expect(payload.token).toBeTruthy();
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    const outcome = await handle(attempt, { ...payload, code: "not-a-code" });
    expect(outcome).toMatchObject({ ok: true, user: { id: userId, authProvider: "email", isPlatformAuth: true } });
    expect(fetchSpy.mock.calls.some(([url]) => String(url).includes("/api/desktop/exchange-code"))).toBe(false);
    expect(authToken()).not.toBe("");
  });

  it("a refused callback token leaves the previous sign-in in place", async () => {
    const attempt = await createSignInAttempt();
    expect((await handle(attempt, await authorize(service.url, attempt))).ok).toBe(true);
    const before = authToken();
    const outcome = await handle(attempt, { state: attempt.state, token: "forged.token.value", code: null, error: null });
    expect(outcome.ok).toBe(false);
    expect(authToken()).toBe(before);
    expect(getCurrentUser().id).toBe(userId);
  });
});

describe("exchange fallback to the public web site", () => {
  it("is used when the desktop web host cannot be reached", async () => {
    pointAt(service.url, await closedPort(), service.url);
    const attempt = await createSignInAttempt();
    const payload = await authorize(service.url, attempt);
    expect(await handle(attempt, payload)).toMatchObject({ ok: true, user: { id: userId } });
  });

  it("is used when the desktop web host answers with a failure status", async () => {
    const host = await fixedHost(502, '{"error":"Bad gateway"}');
    try {
      pointAt(service.url, host.url, service.url);
      const attempt = await createSignInAttempt();
      const payload = await authorize(service.url, attempt);
      expect(await handle(attempt, payload)).toMatchObject({ ok: true, user: { id: userId } });
      expect(host.hits()).toBe(1);
    } finally {
      await host.close();
    }
  });

  it("is not used for an error in a success reply", async () => {
    const host = await fixedHost(200, '{"error":"Code already used elsewhere."}');
    try {
      pointAt(service.url, host.url, service.url);
      const attempt = await createSignInAttempt();
      const payload = await authorize(service.url, attempt);
      expect(await handle(attempt, payload)).toEqual({ ok: false, message: "Code already used elsewhere." });
      // The site never saw the code: it still exchanges there.
      pointAt(service.url);
      expect(await handle(attempt, payload)).toMatchObject({ ok: true });
    } finally {
      await host.close();
    }
  });

  it.each([
    [200, '{"token":"","record":{"id":"x"}}', "No valid authentication token was received."],
    [200, '{"token":"abc"}', "No valid authentication token was received."],
    [200, "<html>not json</html>", /.+/],
  ])("a reply %i %s is reported as %s", async (status, body, message) => {
    const host = await fixedHost(status, body);
    try {
      pointAt(service.url, host.url, host.url);
      const attempt = await createSignInAttempt();
      const outcome = await handle(attempt, { state: attempt.state, code: "some-code", token: null, error: null });
      expect(outcome.ok).toBe(false);
      if (!outcome.ok) expect(outcome.message).toMatch(message);
      expect(isAuthValid()).toBe(false);
    } finally {
      await host.close();
    }
  });

  it("reports a failure status of the site with its error, or the default text", async () => {
    const web = await fixedHost(500, "{}");
    const site = await fixedHost(400, "{}");
    try {
      pointAt(service.url, web.url, site.url);
      const attempt = await createSignInAttempt();
      expect(await handle(attempt, { state: attempt.state, code: "c", token: null, error: null })).toEqual({
        ok: false,
        message: "Failed to exchange code.",
      });
      expect([web.hits(), site.hits()]).toEqual([1, 1]);
    } finally {
      await web.close();
      await site.close();
    }
  });
});
