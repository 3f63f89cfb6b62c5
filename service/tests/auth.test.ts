import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { client, failure, newUser, start } from "./helpers";
import type { RunningService } from "../../testkit/service";

let service: RunningService;
beforeAll(async () => {
  service = await start({ seedDemo: true });
});
afterAll(() => service?.stop());

function decodePayload(token: string): Record<string, unknown> {
  return JSON.parse(Buffer.from(token.split(".")[1], "base64url").toString());
}

describe("registration", () => {
  it("creates a user whose record hides the password and shows e-mail only to its owner", async () => {
    const pb = client(service);
    const created = await pb.collection("users").create({
      username: "newcomer",
      email: "newcomer@example.test",
      password: "s3cret-pass",
      passwordConfirm: "s3cret-pass",
      name: "New Comer",
      unknownKey: "ignored",
    });
    expect(created).toMatchObject({
      username: "newcomer",
      name: "New Comer",
      balance: 0,
      collectionId: "_pb_users_auth_",
      collectionName: "users",
    });
    expect(created.id).toMatch(/^[a-z0-9]{15}$/);
    expect(created.created).toMatch(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}Z$/);
    for (const hidden of ["password", "tokenKey", "passwordConfirm", "unknownKey", "email"]) {
      expect(created).not.toHaveProperty(hidden);
    }

    const auth = await pb.collection("users").authWithPassword("newcomer@example.test", "s3cret-pass");
    expect(auth.record.email).toBe("newcomer@example.test");
    expect(pb.authStore.isValid).toBe(true);
    expect(decodePayload(auth.token)).toMatchObject({
      id: created.id,
      type: "auth",
      collectionId: "_pb_users_auth_",
      refreshable: true,
    });
  });

  const base = { username: "valid_name", email: "valid@example.test", password: "password1", passwordConfirm: "password1" };
  it.each([
    ["invalid e-mail", { email: "not-an-email" }, "email", "validation_is_email", "Must be a valid email address."],
    ["e-mail taken", { email: "demo@zephion.test" }, "email", "validation_not_unique", "Value must be unique."],
    ["e-mail taken, other case", { email: "DEMO@zephion.test" }, "email", "validation_not_unique", "Value must be unique."],
    ["username taken", { username: "demo" }, "username", "validation_not_unique", "Value must be unique."],
    ["missing e-mail", { email: "" }, "email", "validation_required", "Cannot be blank."],
    ["short password", { password: "short", passwordConfirm: "short" }, "password", "validation_min_text_constraint", "Must be at least 8 character(s)."],
    ["long password", { password: "x".repeat(72), passwordConfirm: "x".repeat(72) }, "password", "validation_max_text_constraint", "Must be less than 71 character(s)."],
    ["confirmation differs", { passwordConfirm: "password2" }, "passwordConfirm", "validation_values_mismatch", "Values don't match."],
    ["bad id", { id: "short" }, "id", "validation_min_text_constraint", "Must be at least 15 character(s)."],
    ["id with capitals", { id: "ABCDEFGHIJKLMNO" }, "id", "validation_invalid_format", "Invalid value format."],
  ])("rejects %s", async (_name, change, field, code, message) => {
    const e = await failure(client(service).collection("users").create({ ...base, ...change }));
    expect(e.status).toBe(400);
    expect(e.message).toBe("Failed to create record.");
    expect(e.response.data[field]).toMatchObject({ code, message });
  });

  it("reports only the password errors when the password checks fail", async () => {
    const e = await failure(
      client(service).collection("users").create({ email: "bad", username: "", password: "short", passwordConfirm: "short" }),
    );
    expect(Object.keys(e.response.data)).toEqual(["password"]);
  });

  it("reports every field error together once the password is fine", async () => {
    const e = await failure(
      client(service).collection("users").create({ email: "bad", username: "", password: "password1", passwordConfirm: "password1" }),
    );
    expect(e.response.data).toMatchObject({ email: { code: "validation_is_email" }, username: { code: "validation_required" } });
  });

  it("refuses a balance or role chosen at sign-up", async () => {
    for (const extra of [{ balance: 1000 }, { role: "admin" }]) {
      const e = await failure(client(service).collection("users").create({ ...base, ...extra }));
      expect(e.status).toBe(400);
      expect(e.response.data).toEqual({});
    }
  });
});

describe("password sign-in", () => {
  it.each([
    ["e-mail", "demo@zephion.test"],
    ["username", "demo"],
  ])("signs the demo account in by %s", async (_kind, identity) => {
    const pb = client(service);
    const auth = await pb.collection("users").authWithPassword(identity, "zephion-demo-2026");
    expect(auth.record.username).toBe("demo");
    expect(auth.record.email).toBe("demo@zephion.test");
  });

  it("matches identities exactly", async () => {
    const e = await failure(client(service).collection("users").authWithPassword("DEMO", "zephion-demo-2026"));
    expect(e.status).toBe(400);
  });

  const long = "a".repeat(256);
  it.each([
    ["unknown identity", "nobody@example.test", "whatever1", "Failed to authenticate.", {}],
    ["wrong password", "demo", "wrong-password", "Failed to authenticate.", {}],
    ["empty identity", "", "whatever1", "An error occurred while validating the submitted data.",
      { identity: { code: "validation_required", message: "Cannot be blank." } }],
    ["empty password", "demo", "", "An error occurred while validating the submitted data.",
      { password: { code: "validation_required", message: "Cannot be blank." } }],
    ["identity too long", long, "whatever1", "An error occurred while validating the submitted data.",
      { identity: { code: "validation_length_out_of_range", message: "The length must be between 1 and 255.", params: { min: 1, max: 255 } } }],
  ])("fails for %s", async (_name, identity, password, message, data) => {
    const pb = client(service);
    const e = await failure(pb.collection("users").authWithPassword(identity, password));
    expect(e.status).toBe(400);
    expect(e.message).toBe(message);
    expect(e.response.data).toEqual(data);
    expect(pb.authStore.isValid).toBe(false);
  });

  it("answers an unparsable body and a non-auth collection", async () => {
    const res = await fetch(`${service.url}/api/collections/users/auth-with-password`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: "{identity:",
    });
    expect(res.status).toBe(400);
    expect(await res.json()).toEqual({ data: {}, message: "An error occurred while loading the submitted data.", status: 400 });

    const e = await failure(client(service).collection("notifications").authWithPassword("demo", "zephion-demo-2026"));
    expect(e.status).toBe(404);
    expect(e.message).toBe("Missing or invalid auth collection context.");
  });
});

describe("auth refresh", () => {
  it("renews a valid token and returns the record", async () => {
    const { pb, user } = await newUser(service);
    const refreshed = await pb.collection("users").authRefresh();
    expect(refreshed.record.id).toBe(user.id);
    expect(refreshed.record.email).toBe(user.email);
    expect(decodePayload(refreshed.token).exp).toBeGreaterThan(Date.now() / 1000 + 400_000);
  });

  it("rejects a missing or forged token", async () => {
    const { pb } = await newUser(service);
    const [h, p] = pb.authStore.token.split(".");
    const other = await newUser(service);
    // The other user's id with this user's signature.
    const payload = { ...decodePayload(pb.authStore.token), id: other.user.id };
    const forgedPayload = `${h}.${Buffer.from(JSON.stringify(payload)).toString("base64url")}.${pb.authStore.token.split(".")[2]}`;
    const unsigned = `${h}.${p}.`;
    for (const token of ["", forgedPayload, unsigned, "garbage"]) {
      const guest = client(service);
      guest.authStore.save(token, null);
      const e = await failure(guest.collection("users").authRefresh());
      expect(e.status).toBe(401);
      expect(e.message).toBe("The request requires valid record authorization token.");
    }
  });

  it("treats tokens with claims or headers of the wrong type as a guest's", async () => {
    const { pb, user } = await newUser(service);
    const [h, p, sig] = pb.authStore.token.split(".");
    const claims = decodePayload(pb.authStore.token);
    const part = (o: object) => Buffer.from(JSON.stringify(o)).toString("base64url");
    const tokens = [
      `${h}.${part({ ...claims, type: 1 })}.${sig}`,
      `${h}.${part({ ...claims, refreshable: "yes" })}.${sig}`,
      `${h}.${part({ ...claims, id: 7 })}.${sig}`,
      `${h}.${part({ ...claims, exp: 1e300 })}.${sig}`,
      `${part({ alg: 5, typ: "JWT" })}.${p}.${sig}`,
    ];
    for (const token of tokens) {
      const guest = client(service);
      guest.authStore.save(token, null);
      const e = await failure(guest.collection("users").authRefresh());
      expect(e.status).toBe(401);
      const seen = await guest.collection("users").getOne(user.id);
      expect(seen.email).toBeUndefined();
    }
  });

  it("rejects an expired token", async () => {
    const shortLived = await start({ env: { ZEPHION_TOKEN_TTL: "1" } });
    try {
      const { pb } = await newUser(shortLived);
      await new Promise((r) => setTimeout(r, 2100));
      const e = await failure(pb.collection("users").authRefresh());
      expect(e.status).toBe(401);
    } finally {
      await shortLived.stop();
    }
  });

  it("ends old tokens when the password changes", async () => {
    const { pb, user, password } = await newUser(service);
    const oldToken = pb.authStore.token;
    const bad = await failure(
      pb.collection("users").update(user.id, { password: "another-pass-2", passwordConfirm: "another-pass-2", oldPassword: "wrong" }),
    );
    expect(bad.response.data.oldPassword.code).toBe("validation_invalid_old_password");
    await pb.collection("users").update(user.id, { password: "another-pass-2", passwordConfirm: "another-pass-2", oldPassword: password });
    const stale = client(service);
    stale.authStore.save(oldToken, null);
    expect((await failure(stale.collection("users").authRefresh())).status).toBe(401);
    await client(service).collection("users").authWithPassword(user.username, "another-pass-2");
  });

  it("ends old tokens when the e-mail changes, and shows a made-visible e-mail to others", async () => {
    const { pb, user, password } = await newUser(service);
    const oldToken = pb.authStore.token;
    const newEmail = `changed-${user.id}@example.test`;
    await pb.collection("users").update(user.id, { email: newEmail, emailVisibility: true });
    const stale = client(service);
    stale.authStore.save(oldToken, null);
    expect((await failure(stale.collection("users").authRefresh())).status).toBe(401);
    await client(service).collection("users").authWithPassword(newEmail, password);
    expect((await client(service).collection("users").getOne(user.id)).email).toBe(newEmail);
  });

  it("keeps working across a restart (the secret is kept in the data folder)", async () => {
    const own = await start();
    try {
      const { pb, user } = await newUser(own);
      await own.restart();
      const refreshed = await pb.collection("users").authRefresh();
      expect(refreshed.record.id).toBe(user.id);
    } finally {
      await own.stop();
    }
  });
});
