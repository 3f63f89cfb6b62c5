// A WebDriver server (WebKitWebDriver, chromedriver) on a free 127.0.0.1 port with one session
// open, for app.ts and browser.ts.
import { spawn, type ChildProcess } from "node:child_process";
import { Builder, type Capabilities, type WebDriver } from "selenium-webdriver";
import { freePort, waitForPort } from "./net";

export interface DriverSession {
  driver: WebDriver;
  /** The server's address, for requests of its own beside the session. */
  server: string;
  /** The server's process number. */
  pid: number;
  /** Ends the server (after `driver.quit()`; a no-op once it has ended). */
  stop(): void;
}

/** Starts `binary --port=N`, waits for it to listen and opens a session; `what` names it in errors. */
export async function startDriverSession(
  binary: string,
  caps: Capabilities,
  what: string,
  env: NodeJS.ProcessEnv = process.env,
): Promise<DriverSession> {
  const port = await freePort();
  const child: ChildProcess = spawn(binary, [`--port=${port}`], { env, stdio: ["ignore", "ignore", "pipe"] });
  let log = "";
  child.stderr?.on("data", (chunk: Buffer) => {
    log += chunk.toString();
  });
  const stop = () => {
    if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
  };
  const server = `http://127.0.0.1:${port}`;
  try {
    await waitForPort(port, 10_000, binary);
    const driver = await new Builder().usingServer(server).withCapabilities(caps).build();
    return { driver, server, pid: child.pid ?? -1, stop };
  } catch (e) {
    stop();
    throw new Error(`could not start ${what}: ${String(e)}\n${log}`);
  }
}
