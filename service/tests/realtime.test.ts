import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { RecordSubscription, RecordModel } from "pocketbase";
import { client, failure, newUser, start, waitFor, type SignedIn } from "./helpers";
import type { RunningService } from "../../testkit/service";

let service: RunningService;
let alice: SignedIn;
let bob: SignedIn;

beforeAll(async () => {
  service = await start();
  alice = await newUser(service);
  bob = await newUser(service);
});
afterAll(async () => {
  alice?.pb.realtime.unsubscribe().catch(() => {});
  bob?.pb.realtime.unsubscribe().catch(() => {});
  await service?.stop();
});

describe("realtime", () => {
  it("opens with PB_CONNECT carrying the client id", async () => {
    const ac = new AbortController();
    const res = await fetch(`${service.url}/api/realtime`, { signal: ac.signal });
    expect(res.headers.get("content-type")).toContain("text/event-stream");
    expect(res.headers.get("cache-control")).toBe("no-store");
    const reader = res.body!.getReader();
    const { value } = await reader.read();
    const text = new TextDecoder().decode(value);
    const m = /^id:([A-Za-z0-9]{40})\nevent:PB_CONNECT\ndata:(.*)\n\n/.exec(text);
    expect(m).not.toBeNull();
    expect(JSON.parse(m![2])).toEqual({ clientId: m![1] });
    ac.abort();
  });

  it("answers subscription calls for unknown or missing clients", async () => {
    const post = (body: object) =>
      fetch(`${service.url}/api/realtime`, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) });
    const unknown = await post({ clientId: "x".repeat(40), subscriptions: [] });
    expect(unknown.status).toBe(404);
    expect((await unknown.json()).message).toBe("Missing or invalid client id.");
    const missing = await post({ subscriptions: [] });
    expect(missing.status).toBe(400);
    expect((await missing.json()).data.clientId.code).toBe("validation_required");
  });

  it("delivers updates of a record to its subscribers, with e-mail only for the owner", async () => {
    const own: RecordSubscription<RecordModel>[] = [];
    const others: RecordSubscription<RecordModel>[] = [];
    await alice.pb.collection("users").subscribe(alice.user.id, (e) => own.push(e));
    await bob.pb.collection("users").subscribe(alice.user.id, (e) => others.push(e));

    await alice.pb.collection("users").update(alice.user.id, { "balance+": 0.25 });
    const mine = await waitFor(() => own[0]);
    const theirs = await waitFor(() => others[0]);
    expect(mine.action).toBe("update");
    expect(mine.record).toMatchObject({ id: alice.user.id, balance: 0.25, email: alice.user.email });
    expect(theirs.record.balance).toBe(0.25);
    expect(theirs.record.email).toBeUndefined();
    await bob.pb.collection("users").unsubscribe(alice.user.id);
  });

  it("keeps owner-only records from other subscribers of a whole collection", async () => {
    const seen: RecordSubscription<RecordModel>[] = [];
    const own: RecordSubscription<RecordModel>[] = [];
    await bob.pb.collection("wallet_transactions").subscribe("*", (e) => seen.push(e));
    await alice.pb.collection("wallet_transactions").subscribe("*", (e) => own.push(e));
    await alice.pb.collection("wallet_transactions").create({ user_id: alice.user.id, type: "t", amount: 1 });
    const created = await waitFor(() => own[0]);
    expect(created.action).toBe("create");
    await new Promise((r) => setTimeout(r, 200));
    expect(seen).toEqual([]);
    await bob.pb.collection("wallet_transactions").unsubscribe();
    await alice.pb.collection("wallet_transactions").unsubscribe();
  });

  it("reports deletes", async () => {
    const who = await newUser(service);
    const events: RecordSubscription<RecordModel>[] = [];
    await who.pb.collection("users").subscribe(who.user.id, (e) => events.push(e));
    await who.pb.collection("users").delete(who.user.id);
    const e = await waitFor(() => events[0]);
    expect(e.action).toBe("delete");
    expect(e.record.id).toBe(who.user.id);
    who.pb.realtime.unsubscribe().catch(() => {});
  });

  it("refuses to move a connection to another user", async () => {
    await alice.pb.collection("users").subscribe(alice.user.id, () => {});
    const clientId = alice.pb.realtime.clientId;
    const res = await fetch(`${service.url}/api/realtime`, {
      method: "POST",
      headers: { "Content-Type": "application/json", Authorization: bob.pb.authStore.token },
      body: JSON.stringify({ clientId, subscriptions: [`users/${bob.user.id}`] }),
    });
    expect(res.status).toBe(403);
    expect((await res.json()).message).toBe("The current and the previous request authorization don't match.");
  });

  it("delivers again after the connection drops and the SDK reconnects", async () => {
    const events: RecordSubscription<RecordModel>[] = [];
    await alice.pb.collection("users").subscribe(alice.user.id, (e) => events.push(e));
    const before = alice.pb.realtime.clientId;
    await service.restart();
    await waitFor(() => (alice.pb.realtime.isConnected && alice.pb.realtime.clientId !== before ? true : undefined), 15_000);
    // The SDK re-posts its subscriptions just after PB_CONNECT; keep changing the record until
    // one change comes through on the new connection.
    const deadline = Date.now() + 10_000;
    let delivered: RecordSubscription<RecordModel> | undefined;
    for (let n = 0; !delivered && Date.now() < deadline; n++) {
      const name = `After Reconnect ${n}`;
      await alice.pb.collection("users").update(alice.user.id, { name });
      await waitFor(() => events.find((x) => x.record.name === name), 500).then(
        (e) => (delivered = e),
        () => undefined,
      );
    }
    expect(delivered?.action).toBe("update");
  });

  it("still refuses a bad client id after the restart", async () => {
    const e = await failure(
      client(service).send("/api/realtime", { method: "POST", body: { clientId: "nope", subscriptions: [] } }),
    );
    expect(e.status).toBe(404);
  });
});
