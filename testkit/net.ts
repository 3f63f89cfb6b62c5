// Loopback helpers for the test kit's servers and drivers.
import net from "node:net";
import { sleep } from "./wait";

// A port the system had free a moment ago. Another process may take it before the caller
// binds, so a caller whose server can fail on that retries (service.ts).
export function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const address = probe.address();
      probe.close(() => (typeof address === "object" && address ? resolve(address.port) : reject(new Error("no port"))));
    });
  });
}

// Resolves true when something accepts a connection on 127.0.0.1:port, false when refused.
export function accepts(port: number): Promise<boolean> {
  return new Promise<boolean>((resolve) => {
    const socket = net.connect(port, "127.0.0.1");
    socket.once("connect", () => {
      socket.destroy();
      resolve(true);
    });
    socket.once("error", () => resolve(false));
  });
}

// Resolves once something accepts connections on 127.0.0.1:port; `what` names it in the error.
export async function waitForPort(port: number, timeoutMs: number, what: string): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (await accepts(port)) return;
    await sleep(50);
  }
  throw new Error(`${what} did not listen on port ${port}`);
}
