// Setup of the web test suite (jsdom).
import { EventSource as NodeEventSource } from "eventsource";

// The realtime client needs EventSource, which Node 20 and jsdom lack.
if (typeof globalThis.EventSource === "undefined") {
  (globalThis as { EventSource?: unknown }).EventSource = NodeEventSource;
}
