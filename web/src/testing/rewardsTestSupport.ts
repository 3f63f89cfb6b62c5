// Helpers shared by the ledger, quests, play and sponsor tests (not part of the app bundle).
import { saveAuth } from "../core/backend";
import type { HostBridge, HostEvent } from "../core/host";
import { localTransactionsKey, type TransactionEntry } from "../core/ledger";
import { getCurrentUser } from "../core/session";

export interface RecordedEvent {
  name: string;
  detail: unknown;
}

/** Records the named window events in the order they arrive. */
export function recordEvents(names: readonly string[]): { events: RecordedEvent[]; stop(): void } {
  const events: RecordedEvent[] = [];
  const handlers = names.map((name) => {
    const handler = (event: Event) => events.push({ name, detail: (event as CustomEvent).detail });
    window.addEventListener(name, handler);
    return [name, handler] as const;
  });
  return {
    events,
    stop() {
      for (const [name, handler] of handlers) window.removeEventListener(name, handler);
    },
  };
}

/** The local list of `userId` (the current user when absent). */
export function localTransactions(userId = getCurrentUser().id): TransactionEntry[] {
  return JSON.parse(localStorage.getItem(localTransactionsKey(userId)) ?? "[]") as TransactionEntry[];
}

/** A users token with these claims, unsigned: the client only decodes the payload. */
export function unsignedToken(claims: { id: string; exp: number; refreshable?: boolean }): string {
  const b64 = (o: object) => btoa(JSON.stringify(o)).replace(/=+$/, "");
  return `${b64({ alg: "HS256", typ: "JWT" })}.${b64({ collectionId: "_pb_users_auth_", type: "auth", ...claims })}.sig`;
}

/** The client holds an unexpired token for `userId`. */
export function holdSession(userId: string, record: Record<string, unknown> = {}): void {
  const exp = Math.floor(Date.now() / 1000) + 3600;
  saveAuth(unsignedToken({ id: userId, exp }), { id: userId, ...record });
}

export type CommandHandler = (args: unknown) => unknown;

/** Stands in for the native host's page-global bridge object; records every call, and
 * `emit` sends a host event to the page's listeners. */
export function installFakeHost(handlers: Record<string, CommandHandler>): {
  calls: { command: string; args: unknown }[];
  emit(event: string, payload: unknown): void;
  remove(): void;
} {
  const calls: { command: string; args: unknown }[] = [];
  const listeners = new Map<string, Set<(event: HostEvent) => void>>();
  const bridge: HostBridge = {
    async invoke(command: string, args?: object) {
      calls.push({ command, args });
      const handler = handlers[command];
      if (!handler) throw `unknown command ${command}`;
      return handler(args);
    },
    async listen(event, handler) {
      const set = listeners.get(event) ?? new Set();
      listeners.set(event, set);
      set.add(handler);
      return () => set.delete(handler);
    },
  };
  window.__ZEPHION_HOST__ = bridge;
  return {
    calls,
    emit(event, payload) {
      for (const handler of [...(listeners.get(event) ?? [])]) handler({ event, payload });
    },
    remove() {
      delete window.__ZEPHION_HOST__;
    },
  };
}

/** Sum of amounts in whole hundredths, so the comparison is exact. */
export function sumHundredths(amounts: readonly number[]): number {
  return amounts.reduce((total, amount) => total + Math.round(amount * 100), 0);
}

/** A promise resolved the next time the event is sent. */
export function nextEvent(name: string): Promise<unknown> {
  return new Promise((resolve) => {
    window.addEventListener(name, (event) => resolve((event as CustomEvent).detail), { once: true });
  });
}
