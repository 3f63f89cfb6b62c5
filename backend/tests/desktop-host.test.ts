import { createHash, randomBytes } from "node:crypto";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { client, newUser, start, type SignedIn } from "./helpers";
import type { RunningService } from "../../testkit/service";

let service: RunningService;
let user: SignedIn;

const b64url = (b: Buffer) => b.toString("base64url");

function attempt() {
  const state = b64url(randomBytes(32));
  const verifier = b64url(randomBytes(48));
  const challenge = b64url(createHash("sha256").update(verifier).digest());
  return { state, verifier, challenge };
}

const callback = "http://127.0.0.1:45712/callback";

function authorizeQuery(a: ReturnType<typeof attempt>, extra: Record<string, string> = {}) {
  return new URLSearchParams({ callback, state: a.state, code_challenge: a.challenge, code_challenge_method: "S256", ...extra });
}

// Signs in on the authorize page like a browser would; returns the redirect target.
async function signIn(base: string, a: ReturnType<typeof attempt>, identity: string, password: string, extra: Record<string, string> = {}) {
  const page = await fetch(`${base}/authorize?${authorizeQuery(a, extra)}`);
  expect(page.status).toBe(200);
  const html = await page.text();
  expect(html).toContain('name="identity"');
  expect(html).toContain('name="password"');
  const form = authorizeQuery(a, extra);
  form.set("identity", identity);
  form.set("password", password);
  return fetch(`${base}/authorize`, { method: "POST", body: form, redirect: "manual" });
}

async function codeFor(base: string, a: ReturnType<typeof attempt>): Promise<string> {
  const res = await signIn(base, a, user.user.username, user.password);
  expect(res.status).toBe(303);
  const location = new URL(res.headers.get("location")!);
  expect(`${location.origin}${location.pathname}`).toBe(callback);
  expect(location.searchParams.get("state")).toBe(a.state);
  return location.searchParams.get("code")!;
}

function exchange(base: string, code: string, verifier: string) {
  return fetch(`${base}/api/desktop/exchange-code`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ code, code_verifier: verifier }),
  });
}

beforeAll(async () => {
  service = await start({ env: { ZEPHION_TEST_TOKEN_RESPONSE: "1" } });
  user = await newUser(service);
});
afterAll(() => service?.stop());

describe("authorize and exchange", () => {
  it("redirects with a code that the right verifier exchanges once for a token and record", async () => {
    const a = attempt();
    const code = await codeFor(service.url, a);
    expect(code).toMatch(/^[A-Za-z0-9_-]{20,}$/);

    const res = await exchange(service.url, code, a.verifier);
    expect(res.status).toBe(200);
    const body = await res.json();
    expect(body.record).toMatchObject({ id: user.user.id, email: user.user.email });
    const pb = client(service);
    pb.authStore.save(body.token, body.record);
    expect((await pb.collection("users").authRefresh()).record.id).toBe(user.user.id);

    const again = await exchange(service.url, code, a.verifier);
    expect(again.status).toBe(400);
    expect((await again.json()).error).toBeTruthy();
  });

  it("refuses a wrong verifier, and the code is spent by the attempt", async () => {
    const a = attempt();
    const code = await codeFor(service.url, a);
    const wrong = await exchange(service.url, code, attempt().verifier);
    expect(wrong.status).toBe(400);
    expect((await wrong.json()).error).toBe("Invalid code verifier.");
    expect((await exchange(service.url, code, a.verifier)).status).toBe(400);
  });

  it("refuses an expired code", async () => {
    const quick = await start({ env: { ZEPHION_CODE_TTL: "1" } });
    try {
      const own = await newUser(quick);
      const a = attempt();
      const res = await signIn(quick.url, a, own.user.email as string, own.password);
      const code = new URL(res.headers.get("location")!).searchParams.get("code")!;
      await new Promise((r) => setTimeout(r, 1300));
      const late = await exchange(quick.url, code, a.verifier);
      expect(late.status).toBe(400);
      expect((await late.json()).error).toBe("Invalid or expired code.");
    } finally {
      await quick.stop();
    }
  });

  it.each([
    ["no body", ""],
    ["not JSON", "{code"],
    ["no verifier", JSON.stringify({ code: "abc" })],
    ["unknown code", JSON.stringify({ code: "abc", code_verifier: "x".repeat(43) })],
  ])("answers {error} for %s", async (_name, body) => {
    const res = await fetch(`${service.url}/api/desktop/exchange-code`, { method: "POST", headers: { "Content-Type": "application/json" }, body });
    expect(res.status).toBe(400);
    expect(typeof (await res.json()).error).toBe("string");
  });

  it("hands out a token directly when asked", async () => {
    const a = attempt();
    const res = await signIn(service.url, a, user.user.username, user.password, { response: "token" });
    const location = new URL(res.headers.get("location")!);
    expect(location.searchParams.get("state")).toBe(a.state);
    expect(location.searchParams.get("code")).toBeNull();
    const pb = client(service);
    pb.authStore.save(location.searchParams.get("token")!, null);
    expect((await pb.collection("users").authRefresh()).record.id).toBe(user.user.id);
  });

  it("shows the form again with an error for a wrong password", async () => {
    const res = await signIn(service.url, attempt(), user.user.username, "wrong-password");
    expect(res.status).toBe(400);
    expect(res.headers.get("location")).toBeNull();
    expect(await res.text()).toContain("Failed to authenticate.");
  });

  it.each([
    ["a remote callback", { callback: "http://evil.example/callback" }],
    ["a look-alike host", { callback: "http://127.0.0.1.evil.example:80/callback" }],
    ["a user-info trick", { callback: "http://127.0.0.1:80@evil.example/callback" }],
    ["localhost by name", { callback: "http://localhost:45712/callback" }],
    ["https", { callback: "https://127.0.0.1:45712/callback" }],
    ["a port out of range", { callback: "http://127.0.0.1:70000/callback" }],
    ["no state", { state: "" }],
    ["the plain method", { code_challenge_method: "plain" }],
    ["a short challenge", { code_challenge: "abc" }],
  ])("rejects %s", async (_name, change) => {
    const a = attempt();
    const q = authorizeQuery(a);
    for (const [k, v] of Object.entries(change)) q.set(k, v);
    const page = await fetch(`${service.url}/authorize?${q}`);
    expect(page.status).toBe(400);
    q.set("identity", user.user.username);
    q.set("password", user.password);
    const post = await fetch(`${service.url}/authorize`, { method: "POST", body: q, redirect: "manual" });
    expect(post.status).toBe(400);
    expect(post.headers.get("location")).toBeNull();
  });
});

describe("public web site stand-ins", () => {
  it.each(["/", "/tournaments/plans", "/services/giftcards", "/dashboard/settings"])("serves %s", async (path) => {
    const res = await fetch(`${service.url}${path}`);
    expect(res.status).toBe(200);
    expect(res.headers.get("content-type")).toContain("text/html");
  });
});
