// Test helpers that run the web UI's core against the real backend (not in the app bundle).
import { EventSource as NodeEventSource } from "eventsource";
import { afterAll, afterEach, beforeAll, beforeEach, vi } from "vitest";
import { startService, type RunningService } from "../../../testkit/service";
import { resetBackend } from "../core/backend";

/** Starts a service and points every host URL of the page at it. */
export async function startCoreService(opts?: Parameters<typeof startService>[0]): Promise<RunningService> {
  // The realtime client needs EventSource, which Node 20 lacks.
  if (typeof globalThis.EventSource === "undefined") {
    (globalThis as { EventSource?: unknown }).EventSource = NodeEventSource;
  }
  const service = await startService(opts);
  pointAt(service.url);
  return service;
}

export function pointAt(apiUrl: string, webUrl = apiUrl, siteUrl = apiUrl): void {
  vi.stubEnv("VITE_ZEPHION_API_URL", apiUrl);
  vi.stubEnv("VITE_ZEPHION_WEB_URL", webUrl);
  vi.stubEnv("VITE_ZEPHION_SITE_URL", siteUrl);
  resetBackend();
}

let counter = 0;

export function uniqueAccount() {
  counter += 1;
  const username = `core${Date.now().toString(36)}${counter}`;
  return { username, email: `${username}@zephion.test`, password: "correct-horse-42" };
}

/** The page's local storage, emptied, keeping the service pointers. */
export function freshPage(): void {
  localStorage.clear();
  resetBackend();
}

/** A test file's service, and a fresh page before each test with the core's log lines kept
 * quiet; mocks, stubbed timers and the service are undone after. The file's own hooks run after
 * these before a test and before them after it. */
export function useCoreService(opts?: Parameters<typeof startService>[0]): { readonly service: RunningService } {
  const core: { service?: RunningService } = {};
  beforeAll(async () => {
    core.service = await startCoreService(opts);
  });
  afterAll(async () => {
    await core.service?.stop();
  });
  beforeEach(() => {
    freshPage();
    vi.spyOn(console, "log").mockImplementation(() => {});
    vi.spyOn(console, "warn").mockImplementation(() => {});
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });
  return {
    get service(): RunningService {
      if (!core.service) throw new Error("the service starts before the file's tests");
      return core.service;
    },
  };
}
