import { existsSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { client, failure, newUser, start, type SignedIn } from "./helpers";
import type { RunningService } from "../../testkit/service";

let service: RunningService;
let who: SignedIn;

beforeAll(async () => {
  service = await start({ seedDemo: true });
  who = await newUser(service);
});
afterAll(() => service?.stop());

const api = (path: string, init?: RequestInit) => fetch(`${service.url}${path}`, init);
const json = { "Content-Type": "application/json" };

describe("bad input", () => {
  it.each([
    ["an unknown route", "/api/nothing-here", undefined, 404, "The requested resource wasn't found."],
    ["an unknown collection", "/api/collections/ghosts/records", undefined, 404, "Missing collection context."],
    ["a wrong method", "/api/collections/users/records", { method: "PUT", headers: json, body: "{}" }, 404, "The requested resource wasn't found."],
    ["malformed JSON", "/api/collections/users/records", { method: "POST", headers: json, body: '{"username":' }, 400, "Failed to load the submitted data due to invalid formatting."],
    ["a JSON array body", "/api/collections/users/records", { method: "POST", headers: json, body: "[1,2]" }, 400, "Failed to load the submitted data due to invalid formatting."],
    ["a huge body", "/api/collections/users/records", { method: "POST", headers: json, body: `{"name":"${"x".repeat(9 * 1024 * 1024)}"}` }, 413, "Request entity too large."],
  ])("answers %s with the error shape", async (_name, path, init, status, message) => {
    const res = await api(path, init);
    expect(res.status).toBe(status);
    expect(res.headers.get("content-type")).toContain("application/json");
    expect(await res.json()).toEqual({ data: {}, message, status });
  });

  it("refuses deeply nested JSON and keeps serving", async () => {
    const deep = "[".repeat(500_000) + "]".repeat(500_000);
    const body = `{"user_id":"${who.user.id}","type":"deep","amount":1,"details":${deep}}`;
    const res = await api("/api/collections/wallet_transactions/records", {
      method: "POST",
      headers: { ...json, Authorization: who.pb.authStore.token },
      body,
    });
    expect(res.status).toBe(400);
    const nested = { a: [[[{ b: "[[[ \"quoted\" {{{" }]]] };
    const ok = await who.pb.collection("wallet_transactions").create({ user_id: who.user.id, type: "nested", amount: 1, details: nested });
    expect(ok.details).toEqual(nested);
    expect((await api("/api/health")).status).toBe(200);
  });

  it("treats a bad token as a guest", async () => {
    for (const token of ["garbage", "Bearer garbage", "a.b.c"]) {
      const res = await api("/api/collections/users/records?perPage=1", { headers: { Authorization: token } });
      expect(res.status).toBe(200);
    }
    // And the Bearer form of a real token works.
    const res = await api(`/api/collections/users/records/${who.user.id}`, { headers: { Authorization: `bearer ${who.pb.authStore.token}` } });
    expect((await res.json()).email).toBe(who.user.email);
  });

  it("answers CORS preflight and marks every response", async () => {
    const pre = await api("/api/collections/users/records", {
      method: "OPTIONS",
      headers: { Origin: "http://app.test", "Access-Control-Request-Method": "PATCH", "Access-Control-Request-Headers": "content-type,authorization" },
    });
    expect(pre.status).toBe(204);
    expect(pre.headers.get("access-control-allow-methods")).toBe("GET,HEAD,PUT,PATCH,POST,DELETE");
    expect(pre.headers.get("access-control-allow-headers")).toBe("content-type,authorization");
    const res = await api("/api/health", { headers: { Origin: "http://app.test" } });
    expect(res.headers.get("access-control-allow-origin")).toBe("*");
    expect(res.headers.get("x-content-type-options")).toBe("nosniff");
    expect(await res.json()).toEqual({ message: "API is healthy.", code: 200, data: {} });
  });

  it("keeps its data, and stays sound, across a restart after a burst of writes", async () => {
    await Promise.all(
      Array.from({ length: 40 }, (_, i) => who.pb.collection("wallet_transactions").create({ user_id: who.user.id, type: `burst${i}`, amount: 1 })),
    );
    await service.restart();
    const pb = client(service);
    await pb.collection("users").authWithPassword("demo", "zephion-demo-2026");
    const burst = await who.pb.collection("wallet_transactions").getList(1, 1, { filter: "type ~ 'burst'" });
    expect(burst.totalItems).toBe(40);
  });
});

describe("files", () => {
  it("stores an uploaded avatar and serves it back", async () => {
    const png = Buffer.from("89504e470d0a1a0a0000000d4948445200000001000000010806000000", "hex");
    const form = new FormData();
    form.append("avatar", new Blob([png], { type: "image/png" }), "Me & My Avatar.png");
    form.append("name", "With Avatar");
    const updated = await who.pb.collection("users").update(who.user.id, form);
    expect(updated.name).toBe("With Avatar");
    expect(updated.avatar).toMatch(/^me_+my_avatar_[a-z0-9]{10}\.png$/);
    const res = await api(`/api/files/_pb_users_auth_/${who.user.id}/${updated.avatar}`);
    expect(res.status).toBe(200);
    expect(res.headers.get("content-type")).toBe("image/png");
    expect(Buffer.from(await res.arrayBuffer())).toEqual(png);
    expect(who.pb.files.getURL(updated, updated.avatar)).toContain(`/api/files/_pb_users_auth_/${who.user.id}/`);
  });

  it.each([
    ["a name the record does not hold", (id: string) => `/api/files/users/${id}/other.png`],
    ["a path escape", (id: string) => `/api/files/users/${id}/..%2F..%2Fdata.db`],
    ["an unknown record", () => "/api/files/users/nosuchrecord123/a.png"],
    ["an unknown collection", (id: string) => `/api/files/nothing/${id}/a.png`],
  ])("answers 404 for %s", async (_name, path) => {
    expect((await api(path(who.user.id))).status).toBe(404);
  });

  it.each([
    ["a sign-up", "Failed to create record."],
    ["an update", "Failed to update record."],
  ])("refuses an oversized avatar in %s and writes nothing", async (kind, message) => {
    const username = `big${Date.now().toString(36)}`;
    const form = new FormData();
    form.append("avatar", new Blob([Buffer.alloc(5 * 1024 * 1024 + 1)], { type: "image/png" }), "big.png");
    form.append("name", "Too Big");
    let request: Promise<unknown>;
    if (kind === "a sign-up") {
      for (const [k, v] of Object.entries({ username, email: `${username}@example.test`, password: "correct-horse-1", passwordConfirm: "correct-horse-1" })) form.append(k, v);
      request = client(service).collection("users").create(form);
    } else {
      request = who.pb.collection("users").update(who.user.id, form);
    }
    const e = await failure(request);
    expect(e.status).toBe(400);
    expect(e.message).toBe(message);
    expect(e.response.data.avatar.code).toBe("validation_file_size_limit");
    const names = await client(service).collection("users").getFullList({ filter: "name = 'Too Big'" });
    expect(names).toEqual([]);
  });

  it("removes a deleted user's files", async () => {
    const gone = await newUser(service);
    const form = new FormData();
    form.append("avatar", new Blob([Buffer.from("GIF89a")], { type: "image/gif" }), "a.gif");
    const rec = await gone.pb.collection("users").update(gone.user.id, form);
    const folder = join(service.dataDir, "storage", "_pb_users_auth_", gone.user.id);
    expect(existsSync(join(folder, rec.avatar))).toBe(true);
    await gone.pb.collection("users").delete(gone.user.id);
    expect(existsSync(folder)).toBe(false);
    expect((await api(`/api/files/_pb_users_auth_/${gone.user.id}/${rec.avatar}`)).status).toBe(404);
  });
});
