// Setup of the web test suite (jsdom).
import { vi } from "vitest";
import { EventSource as NodeEventSource } from "eventsource";

// The realtime client needs EventSource, which Node 20 and jsdom lack.
if (typeof globalThis.EventSource === "undefined") {
  (globalThis as { EventSource?: unknown }).EventSource = NodeEventSource;
}

// Under jsdom, Vite rewrites `new URL(path, import.meta.url)` against the page location, so the
// shared service helper cannot find the repository while loading. When that happens, the same
// contract is served by the stand-in below.
vi.mock("../../../testkit/service", async (importOriginal) => {
  try {
    return await importOriginal();
  } catch {
    return await import("./serviceStandIn");
  }
});
