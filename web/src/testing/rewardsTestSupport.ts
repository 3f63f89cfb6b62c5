// Helpers shared by the ledger, quests, play and sponsor tests (not part of the app bundle).
import type { HostBridge, HostEvent } from "../core/host";
import { LOCAL_TRANSACTIONS_KEY, type TransactionEntry } from "../core/ledger";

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

export function localTransactions(): TransactionEntry[] {
  return JSON.parse(localStorage.getItem(LOCAL_TRANSACTIONS_KEY) ?? "[]") as TransactionEntry[];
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
