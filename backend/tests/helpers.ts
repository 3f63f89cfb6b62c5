// Shared set-up for the backend suite: a running backend and signed-in SDK clients.
import PocketBase, { ClientResponseError, type RecordModel } from "pocketbase";
import { EventSource as NodeEventSource } from "eventsource";
import { startService, type RunningService, type StartServiceOptions } from "../../testkit/service";
import { waitFor as waitUntil } from "../../testkit/wait";

export async function start(opts?: StartServiceOptions): Promise<RunningService> {
  // The SDK's realtime client needs EventSource, which Node 20 lacks.
  if (typeof globalThis.EventSource === "undefined") {
    (globalThis as { EventSource?: unknown }).EventSource = NodeEventSource;
  }
  return startService(opts);
}

export function client(service: RunningService): PocketBase {
  const pb = new PocketBase(service.url);
  pb.autoCancellation(false);
  return pb;
}

// A client signed in as the service's superuser, for set-up the access rules forbid to users.
export async function superuserClient(service: RunningService): Promise<PocketBase> {
  const pb = client(service);
  await pb.collection("_superusers").authWithPassword(service.admin.email, service.admin.password);
  return pb;
}

let counter = 0;

export interface SignedIn {
  pb: PocketBase;
  user: RecordModel;
  password: string;
}

// Registers a fresh user and signs in as them.
export async function newUser(service: RunningService, name?: string): Promise<SignedIn> {
  const pb = client(service);
  const username = name ?? `player${Date.now().toString(36)}${counter++}`;
  const password = "correct-horse-1";
  await pb.collection("users").create({
    username,
    email: `${username.toLowerCase().replace(/[^a-z0-9]/g, "")}${counter++}@example.test`,
    password,
    passwordConfirm: password,
    name: username,
  });
  const auth = await pb.collection("users").authWithPassword(username, password);
  return { pb, user: auth.record, password };
}

// What the desktop client sends for one credit (see web/src/core/backend.ts); `day` is the UTC
// day it was earned.
export function reward(who: SignedIn, grantType: string, amount: number, reason = `${grantType} reward`, id?: string, day?: string) {
  const body: Record<string, unknown> = {
    user_id: who.user.id,
    type: "desktop_reward",
    amount,
    details: { grantType, reason, platform: "desktop", ...(day === undefined ? {} : { day }) },
  };
  if (id !== undefined) body.id = id;
  return who.pb.collection("wallet_transactions").create(body);
}

// The thrown ClientResponseError of `p`, failing the test when `p` succeeds.
export async function failure(p: Promise<unknown>): Promise<ClientResponseError> {
  try {
    await p;
  } catch (e) {
    if (e instanceof ClientResponseError) return e;
    throw e;
  }
  throw new Error("expected the request to fail");
}

// Polls until `check` gives a value; throws when the time runs out.
export function waitFor<T>(check: () => T | undefined, timeoutMs = 5000): Promise<T> {
  return waitUntil(check, timeoutMs, "the condition", 25);
}
