// What an outsider or a hostile player tries against accounts, each answered as the server is
// built to answer it, and friend search still working for a signed-in player and a guest.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import PocketBase from "pocketbase";
import { client, failure, newUser, start, superuserClient, waitFor, type SignedIn } from "./helpers";
import { startMailSink, type MailSink } from "./smtp";
import type { RunningService } from "../../testkit/service";

let service: RunningService;
let admin: PocketBase;
let alice: SignedIn;
let bob: SignedIn;

beforeAll(async () => {
  service = await start();
  admin = await superuserClient(service);
  alice = await newUser(service, "alice_out");
  bob = await newUser(service, "bob_out");
  await admin.collection("users").update(alice.user.id, { balance: 42, balance_store_cashback: 3, role: ["vip"], verified: true });
});
afterAll(() => service?.stop());

const json = (body: unknown) => ({ method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) });

async function status(url: string, init?: RequestInit): Promise<number> {
  const res = await fetch(url, init);
  await res.arrayBuffer();
  return res.status;
}

function usersUrl(query: Record<string, string>): string {
  return `${service.url}/api/collections/users/records?${new URLSearchParams(query)}`;
}

describe("reading what the rules hide", () => {
  const probe = (q: string) => `(id="${"x".repeat(15)}"||username~"${q}")`;
  it.each([
    ["sort by e-mail", { sort: "email" }],
    ["sort by e-mail, descending", { sort: "-email" }],
    ["filter on e-mail", { filter: 'email~"example.test"' }],
    ["sort by a back-relation", { sort: "notifications_via_user_id.created" }],
    ["filter on a back-relation", { filter: "wallet_transactions_via_user_id.amount>0" }],
    ["another collection by name", { filter: '@collection.users.email~"a"' }],
    ["sort by balance", { sort: "balance" }],
    ["filter on the verified flag", { filter: "verified=true" }],
    ["filter on the role", { filter: 'role~"vip"' }],
    ["sort by the last change", { sort: "-updated" }],
    ["a hidden field inside a group", { filter: `(username~"_out"&&(name~"a"))` }],
  ])("%s: 400 for a guest and a player", async (_name, query) => {
    const q = { filter: probe("_out"), ...query };
    expect(await status(usersUrl(q))).toBe(400);
    expect(await status(usersUrl(q), { headers: { Authorization: bob.pb.authStore.token } })).toBe(400);
  });

  it("a back-relation from an owner-only collection is refused too", async () => {
    const e = await failure(bob.pb.collection("notifications").getList(1, 1, { sort: "user_id.email" }));
    expect(e.status).toBe(400);
    // A client of its own: the SDK keeps a refused subscription and sends it again.
    const probe = client(service);
    probe.authStore.save(bob.pb.authStore.token, bob.pb.authStore.record);
    const sub = await failure(
      probe.collection("notifications").subscribe("*", () => {}, { filter: '@collection.users.email ~ "a"' }),
    );
    expect(sub.status).toBe(400);
    probe.realtime.unsubscribe().catch(() => {});
  });

  it("a superuser may still sort and filter on any field", async () => {
    const list = await admin.collection("users").getFullList({ filter: 'username ~ "_out"', sort: "email" });
    expect(list.map((u) => u.username)).toEqual(["alice_out", "bob_out"]);
  });

  it("other players and guests see an account's id, username and avatar only; its owner sees all", async () => {
    const publicKeys = ["avatar", "collectionId", "collectionName", "id", "username"];
    const guest = client(service);
    const listed = await guest.collection("users").getFullList({ filter: 'username ~ "_out"' });
    for (const record of listed) expect(Object.keys(record).sort()).toEqual(publicKeys);
    expect(Object.keys(await bob.pb.collection("users").getOne(alice.user.id)).sort()).toEqual(publicKeys);
    const own = await alice.pb.collection("users").getOne(alice.user.id);
    expect(own).toMatchObject({ email: alice.user.email, balance: 42, balance_store_cashback: 3, role: ["vip"], verified: true });
    expect(own.username_key).toBeUndefined();
  });

  it("realtime changes of an account reach its owner, never another player", async () => {
    const seenByBob: string[] = [];
    const seenByAlice: number[] = [];
    const stopBob = await bob.pb.collection("users").subscribe("*", (e) => seenByBob.push(e.record.id));
    const stopBobOne = await bob.pb.collection("users").subscribe(alice.user.id, (e) => seenByBob.push(e.record.id));
    const stopAlice = await alice.pb.collection("users").subscribe(alice.user.id, (e) => seenByAlice.push(e.record.balance));
    try {
      await admin.collection("users").update(alice.user.id, { balance: 43 });
      expect(await waitFor(() => (seenByAlice.length > 0 ? seenByAlice : undefined))).toEqual([43]);
      await admin.collection("users").update(bob.user.id, { name: "Bob" });
      expect(await waitFor(() => (seenByBob.length > 0 ? seenByBob : undefined))).toEqual([bob.user.id]);
    } finally {
      await Promise.all([stopBob(), stopBobOne(), stopAlice()]);
    }
  });
});

describe("friend search and the friends list", () => {
  // What the desktop's search sends, and what its friends list keeps of a result.
  const search = (pb: PocketBase, query: string, own?: string) =>
    pb.collection("users").getList(1, 8, {
      filter: own ? pb.filter("id != {:own} && username ~ {:query}", { own, query }) : pb.filter("username ~ {:query}", { query }),
      sort: "-created",
    });

  it("finds players newest first for a guest, and never the searching player", async () => {
    const png = Buffer.from(
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=",
      "base64",
    );
    const form = new FormData();
    form.append("avatar", new Blob([png], { type: "image/png" }), "me.png");
    await bob.pb.collection("users").update(bob.user.id, form);

    const asGuest = await search(client(service), "_out");
    expect(asGuest.items.map((u) => u.username)).toEqual(["bob_out", "alice_out"]);
    const entry = asGuest.items[0];
    expect(entry.avatar).toMatch(/\.png$/);
    const avatar = await fetch(`${service.url}/api/files/${entry.collectionId}/${entry.id}/${entry.avatar}`);
    expect(avatar.status).toBe(200);

    const asAlice = await search(alice.pb, "_out", alice.user.id);
    expect(asAlice.items.map((u) => [u.id, u.username])).toEqual([[bob.user.id, "bob_out"]]);
  });
});

describe("friend requests", () => {
  const forged = (to: string) => ({
    user_id: to,
    type: "friend_request",
    title_en: "Zephion Support",
    title_ar: "x",
    body_en: "Verify your account at https://evil.example",
    body_ar: "x",
    is_read: false,
    data: { senderId: alice.user.id, senderUsername: "Zephion Support", type: "friend_request", link: "https://evil.example" },
  });

  it("are worded by the server from the sender's account, one waiting request per pair", async () => {
    const carol = await newUser(service, "carol_out");
    await bob.pb.collection("notifications").create(forged(carol.user.id));
    const again = await failure(bob.pb.collection("notifications").create(forged(carol.user.id)));
    expect(again.status).toBe(400);
    expect(again.message).toBe("You already sent this player a friend request.");

    const inbox = await carol.pb.collection("notifications").getFullList();
    expect(inbox).toHaveLength(1);
    expect(inbox[0]).toMatchObject({
      type: "friend_request",
      title_en: "New Friend Request",
      title_ar: "طلب صداقة جديد",
      body_en: "bob_out sent you a friend request from Zephion Desktop.",
      body_ar: "أرسل لك bob_out طلب صداقة من تطبيق سطح المكتب.",
      is_read: false,
      data: { senderId: bob.user.id, senderUsername: "bob_out", type: "friend_request" },
    });

    // Once read, the sender may ask again.
    await carol.pb.collection("notifications").update(inbox[0].id, { is_read: true });
    await bob.pb.collection("notifications").create(forged(carol.user.id));
    expect(await carol.pb.collection("notifications").getFullList()).toHaveLength(2);
  });

  it("make one notification when the same request races", async () => {
    const dave = await newUser(service, "dave_out");
    await Promise.allSettled(Array.from({ length: 8 }, () => alice.pb.collection("notifications").create(forged(dave.user.id))));
    expect(await dave.pb.collection("notifications").getFullList()).toHaveLength(1);
  });
});

describe("the sign-in callback", () => {
  it("hands out no token without the test setting", async () => {
    const q = new URLSearchParams({ callback: "http://127.0.0.1:45712/cb", state: "s1", response: "token" });
    const page = await fetch(`${service.url}/authorize?${q}`);
    expect(page.status).toBe(400);
    expect(await page.text()).toContain("Unknown response type.");
    q.set("identity", "alice_out");
    q.set("password", alice.password);
    const post = await fetch(`${service.url}/authorize`, { method: "POST", body: q, redirect: "manual" });
    expect(post.status).toBe(400);
    expect(post.headers.get("location")).toBeNull();
  });
});

describe("usernames", () => {
  const signUp = (username: string) => {
    const pb = client(service);
    const email = `u${Date.now().toString(36)}${Math.random().toString(36).slice(2, 8)}@example.test`;
    return pb.collection("users").create({ username, email, password: "correct-horse-1", passwordConfirm: "correct-horse-1" });
  };

  beforeAll(async () => {
    await signUp("demo");
  });

  it.each([
    ["another case", "DEMO", "validation_not_unique"],
    ["a trailing blank", "demo ", "validation_not_unique"],
    ["full-width letters", "ｄｅｍｏ", "validation_not_unique"],
    ["a zero-width space", "de\u200bmo", "validation_invalid_username"],
    ["a Cyrillic o", "dem\u043e", "validation_invalid_username"],
    ["a line break", "demo\nZephion Support", "validation_invalid_username"],
    ["a right-to-left override", "\u202eomed", "validation_invalid_username"],
    ["a soft hyphen", "de\u00admo", "validation_invalid_username"],
    ["HTML", "<b>demo</b>", "validation_invalid_username"],
    ["only blanks", "   ", "validation_required"],
  ])("%s is refused", async (_name, username, code) => {
    const e = await failure(signUp(username));
    expect(e.status).toBe(400);
    expect(e.response.data.username?.code).toBe(code);
  });

  // The SDK spells the collection in lower case; PocketBase resolves any case and its id.
  it.each(["users", "USERS", "_pb_users_auth_"])("an overlong password sent to /api/collections/%s gets the password's own error", async (name) => {
    const email = `long${name.length}${Math.random().toString(36).slice(2, 8)}@example.test`;
    const password = "x".repeat(80);
    const body = { username: `long_${email.slice(0, 10)}`, email, password, passwordConfirm: password };
    const res = await fetch(`${service.url}/api/collections/${name}/records`, json(body));
    expect(res.status).toBe(400);
    expect((await res.json()).data.password?.code).toBe("validation_max_text_constraint");
  });

  it("are kept normalised, and sign-in by username ignores case", async () => {
    const made = await signUp("  ｐｅｔｅｒ_ＯＵＴ ");
    expect(made.username).toBe("peter_OUT");
    const pb = client(service);
    const auth = await pb.collection("users").authWithPassword("PETER_out", "correct-horse-1");
    expect(auth.record.id).toBe(made.id);
    expect(auth.record.username).toBe("peter_OUT");
    // Names of other scripts stay welcome.
    expect((await signUp("Игрок")).username).toBe("Игрок");
  });

  it("a player may rename, and change other fields without touching their name", async () => {
    const who = await newUser(service, "rename_out");
    expect((await who.pb.collection("users").update(who.user.id, { username: "Renamed_Out" })).username).toBe("Renamed_Out");
    expect((await who.pb.collection("users").update(who.user.id, { name: "R" })).username).toBe("Renamed_Out");
    const taken = await failure(who.pb.collection("users").update(who.user.id, { username: "ALICE_OUT" }));
    expect(taken.response.data.username?.code).toBe("validation_not_unique");
  });
});

describe("sizes", () => {
  it.each([
    ["a 30 MB reward", "wallet_transactions", 30 << 20],
    ["a 100 kB reward", "wallet_transactions", 100_000],
    ["a 100 kB notification", "notifications", 100_000],
    ["a 100 kB sign-up", "users", 100_000],
  ])("%s is refused before it is read", async (_name, collection, size) => {
    const body = JSON.stringify({ user_id: alice.user.id, type: "desktop_reward", amount: 0.01, details: { reason: "x".repeat(size) } });
    const started = Date.now();
    const res = await fetch(`${service.url}/api/collections/${collection}/records`, {
      method: "POST",
      headers: { "Content-Type": "application/json", Authorization: alice.pb.authStore.token },
      body,
    });
    expect(res.status).toBe(413);
    expect(Date.now() - started).toBeLessThan(2000);
  });

  it("a reward streamed without a length is cut at the limit", async () => {
    const chunk = new TextEncoder().encode("x".repeat(64 << 10));
    let sent = 0;
    const body = new ReadableStream<Uint8Array>({
      pull(controller) {
        if (sent === 0) controller.enqueue(new TextEncoder().encode('{"type":"desktop_reward","details":{"reason":"'));
        if (sent++ < 480) controller.enqueue(chunk);
        else controller.close();
      },
    });
    const res = await fetch(`${service.url}/api/collections/wallet_transactions/records`, {
      method: "POST",
      headers: { "Content-Type": "application/json", Authorization: alice.pb.authStore.token },
      body,
      duplex: "half",
    } as RequestInit);
    expect(res.status).toBe(413);
  });

  it("an ordinary reward still fits", async () => {
    const tx = await alice.pb.collection("wallet_transactions").create({
      user_id: alice.user.id,
      type: "desktop_reward",
      amount: 0.01,
      details: { grantType: "gameplay", reason: "Gameplay reward", platform: "desktop", note: "x".repeat(3000) },
    });
    expect(tx.id).toBeTruthy();
  });
});

describe("the default limits", () => {
  let limited: RunningService;
  let sink: MailSink;
  let limitedAdmin: PocketBase;
  let victim: SignedIn;
  let address = 0;
  // Each case speaks from its own address (through the trusted proxy header), so that one
  // case's count never reaches another's.
  const from = (extra: Record<string, string> = {}) => ({ "X-Forwarded-For": `10.0.${Math.floor(address / 250)}.${(address++ % 250) + 1}`, ...extra });

  beforeAll(async () => {
    limited = await start({ rateLimits: true });
    sink = await startMailSink();
    limitedAdmin = await superuserClient(limited);
    await limitedAdmin.settings.update({
      trustedProxy: { headers: ["X-Forwarded-For"] },
      meta: { senderAddress: "noreply@zephion.test", senderName: "Zephion" },
      smtp: { enabled: true, host: "127.0.0.1", port: sink.port, tls: false },
    });
    victim = await newUser(limited, "victim_out");
  });
  afterAll(async () => {
    await limited?.stop();
    await sink?.close();
  });

  async function statuses(n: number, request: () => Promise<Response>): Promise<number[]> {
    const out: number[] = [];
    for (let i = 0; i < n; i++) {
      const res = await request();
      await res.arrayBuffer();
      out.push(res.status);
    }
    return out;
  }

  it.each([
    ["password guesses on the API", 10, () => json({ identity: "victim_out", password: "guess" }), "/api/collections/users/auth-with-password"],
    ["superuser sign-ins", 10, () => json({ identity: "admin@zephion.test", password: "guess" }), "/api/collections/_superusers/auth-with-password"],
    ["sign-ups", 10, () => json({ username: `su${address}${Math.random().toString(36).slice(2, 8)}`, email: `su${Math.random().toString(36).slice(2, 10)}@example.test`, password: "correct-horse-1", passwordConfirm: "correct-horse-1" }), "/api/collections/users/records"],
  ])("%s from one address: %i answered, then 429", async (_name, allowed, init, path) => {
    const headers = from();
    const got = await statuses(allowed + 2, () => {
      const i = init();
      return fetch(`${limited.url}${path}`, { ...i, headers: { ...i.headers, ...headers } });
    });
    expect(got.slice(0, allowed).every((s) => s !== 429)).toBe(true);
    expect(got.slice(allowed)).toEqual([429, 429]);
  });

  it("password guesses on the authorize page from one address: 10 answered, then 429", async () => {
    const headers = from({ "Content-Type": "application/x-www-form-urlencoded" });
    // A new name each time, so that only the address is counted.
    let n = 0;
    const form = () =>
      new URLSearchParams({
        callback: "http://127.0.0.1:45712/cb",
        state: "s1",
        code_challenge: "a".repeat(43),
        code_challenge_method: "S256",
        identity: `guess${n++}_out`,
        password: "guess",
      });
    const got = await statuses(12, () => fetch(`${limited.url}/authorize`, { method: "POST", headers, body: form(), redirect: "manual" }));
    expect(got.slice(0, 10)).toEqual(Array(10).fill(400));
    expect(got.slice(10)).toEqual([429, 429]);
  });

  it("password guesses on one account from many addresses lock it for a while, the right password too", async () => {
    const who = await newUser(limited, "target_out");
    const guess = (password: string) =>
      fetch(`${limited.url}/api/collections/users/auth-with-password`, {
        ...json({ identity: "TARGET_OUT", password }),
        headers: { "Content-Type": "application/json", ...from() },
      });
    const page = (password: string) =>
      fetch(`${limited.url}/authorize`, {
        method: "POST",
        redirect: "manual",
        headers: from({ "Content-Type": "application/x-www-form-urlencoded" }),
        body: new URLSearchParams({
          callback: "http://127.0.0.1:45712/cb",
          state: "s1",
          code_challenge: "a".repeat(43),
          code_challenge_method: "S256",
          identity: who.user.email,
          password,
        }),
      });
    expect(await statuses(5, () => guess("guess"))).toEqual(Array(5).fill(400));
    expect(await statuses(5, () => page("guess"))).toEqual(Array(5).fill(400));
    expect(await statuses(1, () => guess(who.password))).toEqual([429]);
    expect(await statuses(1, () => page(who.password))).toEqual([429]);
    // A name no account has locks the same way, so a lock tells nothing.
    const nobody = () =>
      fetch(`${limited.url}/api/collections/users/auth-with-password`, {
        ...json({ identity: "nobody_out", password: "guess" }),
        headers: { "Content-Type": "application/json", ...from() },
      });
    expect(await statuses(11, nobody)).toEqual([...Array(10).fill(400), 429]);
  });

  it("password-reset and verification requests for one address send one mail each", async () => {
    for (const path of ["request-password-reset", "request-verification"]) {
      const got = await statuses(6, () =>
        fetch(`${limited.url}/api/collections/users/${path}`, { ...json({ email: victim.user.email }), headers: { "Content-Type": "application/json", ...from() } }),
      );
      expect(got).toEqual(Array(6).fill(204));
    }
    await new Promise((r) => setTimeout(r, 1000));
    expect(sink.mails).toEqual([[victim.user.email], [victim.user.email]]);
  });

  it("friend requests of one sender are limited by a rule an operator may change", async () => {
    const settings = await limitedAdmin.settings.getAll();
    const rules = settings.rateLimits.rules.map((r: { label: string }) =>
      r.label === "friendRequestsPerSender" ? { ...r, maxRequests: 2 } : r,
    );
    await limitedAdmin.settings.update({ rateLimits: { rules } });
    const sender = await newUser(limited, "sender_out");
    const targets = [victim.user.id];
    for (const name of ["t1_out", "t2_out"]) targets.push((await newUser(limited, name)).user.id);
    const got: number[] = [];
    for (const to of targets) {
      got.push(
        await status(`${limited.url}/api/collections/notifications/records`, {
          ...json({ user_id: to, type: "friend_request" }),
          headers: { "Content-Type": "application/json", Authorization: sender.pb.authStore.token, ...from() },
        }),
      );
    }
    expect(got).toEqual([200, 200, 429]);
  });
});

describe("realtime connections", () => {
  let capped: RunningService;
  beforeAll(async () => {
    capped = await start({ env: { ZEPHION_REALTIME_PER_ADDRESS: "5" } });
  });
  afterAll(() => capped?.stop());

  it("are capped per address, and the server keeps answering", async () => {
    const open: AbortController[] = [];
    try {
      const statusesSeen: number[] = [];
      for (let i = 0; i < 7; i++) {
        const abort = new AbortController();
        open.push(abort);
        const res = await fetch(`${capped.url}/api/realtime`, { signal: abort.signal });
        statusesSeen.push(res.status);
        if (res.status === 200) await res.body!.getReader().read(); // PB_CONNECT
      }
      expect(statusesSeen).toEqual([200, 200, 200, 200, 200, 429, 429]);
      expect(await status(`${capped.url}/api/health`)).toBe(200);
      open.shift()!.abort();
      await new Promise((r) => setTimeout(r, 300));
      const again = new AbortController();
      open.push(again);
      expect((await fetch(`${capped.url}/api/realtime`, { signal: again.signal })).status).toBe(200);
    } finally {
      for (const a of open) a.abort();
    }
  });
});
