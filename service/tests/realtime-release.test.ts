// Event streams whose reader went away must give their worker back: the pool is small here so
// that a held worker shows as a service that stops answering.
import { connect, type Socket } from "node:net";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { start } from "./helpers";
import type { RunningService } from "../../testkit/service";

let service: RunningService;

beforeAll(async () => {
  service = await start({ env: { ZEPHION_SERVICE_THREADS: "2" } });
});
afterAll(async () => {
  await service?.stop();
});

// Opens GET /api/realtime on a raw socket and resolves once PB_CONNECT has arrived.
function openStream(url: string, timeoutMs: number): Promise<Socket> {
  const { hostname, port } = new URL(url);
  return new Promise((resolve, reject) => {
    const socket = connect(Number(port), hostname);
    let seen = "";
    const timer = setTimeout(() => {
      socket.destroy();
      reject(new Error("no PB_CONNECT: every worker is still held"));
    }, timeoutMs);
    socket.on("error", reject);
    socket.on("data", (d) => {
      seen += d.toString();
      if (seen.includes("event:PB_CONNECT")) {
        clearTimeout(timer);
        resolve(socket);
      }
    });
    socket.write(`GET /api/realtime HTTP/1.1\r\nHost: ${hostname}:${port}\r\nAccept: text/event-stream\r\n\r\n`);
  });
}

async function healthWithin(url: string, timeoutMs: number): Promise<number> {
  const res = await fetch(`${url}/api/health`, { signal: AbortSignal.timeout(timeoutMs), headers: { Connection: "close" } });
  return res.status;
}

describe("abandoned event streams", () => {
  it.each([
    ["closes its socket", (s: Socket) => s.end()],
    ["resets its socket", (s: Socket) => s.resetAndDestroy()],
  ])("free their worker when the reader %s", async (_how, drop) => {
    // Twice the pool: without release the third stream never gets a worker.
    for (let i = 0; i < 4; i++) drop(await openStream(service.url, 8000));
    expect(await healthWithin(service.url, 8000)).toBe(200);
  }, 60_000);

  it("keep a live reader's stream open past the check interval", async () => {
    const socket = await openStream(service.url, 8000);
    let ended = false;
    socket.on("close", () => (ended = true));
    await new Promise((r) => setTimeout(r, 2500));
    expect(ended).toBe(false);
    socket.destroy();
  });
});
