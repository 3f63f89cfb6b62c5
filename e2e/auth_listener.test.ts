// The sign-in listener in the real program: through `zephion --invoke`, and from the page.
import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { once } from "node:events";
import { createInterface } from "node:readline";
import { afterEach, describe, expect, it } from "vitest";
import { appBinary } from "../testkit/app";
import { accepts } from "../testkit/net";
import { sleep } from "../testkit/wait";
import { useFixture } from "./fixture";

const zephionBin = appBinary();
const fx = useFixture({ service: false });

interface CallbackPayload {
  code: string | null;
  token: string | null;
  state: string | null;
  error: string | null;
}

// A running `zephion --invoke ...` whose stdout is read line by line.
class InvokeProcess {
  readonly child: ChildProcessWithoutNullStreams;
  private readonly lines: string[] = [];
  private readonly waiters: Array<() => void> = [];
  readonly exited: Promise<number | null>;

  constructor(args: string[], env: Record<string, string> = {}) {
    this.child = spawn(zephionBin, ["--invoke", ...args], {
      env: { ...process.env, ...env },
      stdio: ["pipe", "pipe", "pipe"],
    });
    createInterface({ input: this.child.stdout }).on("line", (line) => {
      this.lines.push(line);
      this.waiters.splice(0).forEach((wake) => wake());
    });
    this.exited = once(this.child, "exit").then(([code]) => code as number | null);
  }

  async nextLine(timeoutMs = 10_000): Promise<string> {
    const deadline = Date.now() + timeoutMs;
    while (this.lines.length === 0) {
      const left = deadline - Date.now();
      if (left <= 0) throw new Error("no output line from zephion --invoke");
      await new Promise<void>((resolve) => {
        const timer = setTimeout(resolve, left);
        this.waiters.push(() => {
          clearTimeout(timer);
          resolve();
        });
      });
    }
    return this.lines.shift() as string;
  }

  pendingLines(): string[] {
    return [...this.lines];
  }

  send(line: string): void {
    this.child.stdin.write(line + "\n");
  }

  endInput(): void {
    this.child.stdin.end();
  }

  async exitCode(timeoutMs: number): Promise<number | null> {
    return Promise.race([
      this.exited,
      new Promise<never>((_, reject) =>
        setTimeout(() => reject(new Error("zephion --invoke did not exit")), timeoutMs),
      ),
    ]);
  }

  kill(): void {
    if (this.child.exitCode === null && this.child.signalCode === null) this.child.kill("SIGKILL");
  }
}

const running: InvokeProcess[] = [];
function invoke(args: string[], env?: Record<string, string>): InvokeProcess {
  const p = new InvokeProcess(args, env);
  running.push(p);
  return p;
}

afterEach(() => {
  running.splice(0).forEach((p) => p.kill());
});

function parsePort(line: string): number {
  const port: unknown = JSON.parse(line);
  expect(typeof port).toBe("number");
  expect(Number.isInteger(port) && (port as number) > 0 && (port as number) < 65536).toBe(true);
  return port as number;
}

function parseEventLine(line: string): { event: string; payload: CallbackPayload } {
  const parsed = JSON.parse(line) as { event: string; payload: CallbackPayload };
  expect(Object.keys(parsed)).toEqual(["event", "payload"]);
  return parsed;
}

describe("zephion --invoke start_auth_listener", () => {
  it("prints the port, answers the browser with the success page and prints the event", async () => {
    const p = invoke(["start_auth_listener", JSON.stringify({ expectedState: "S" })]);
    const port = parsePort(await p.nextLine());

    const res = await fetch(`http://127.0.0.1:${port}/callback?state=S&token=T`);
    expect(res.status).toBe(200);
    expect(res.headers.get("content-type")).toBe("text/html; charset=utf-8");
    const body = await res.text();
    expect(body).toContain("Authentication Successful");
    expect(body).toContain("Back to Zephion");

    const { event, payload } = parseEventLine(await p.nextLine());
    expect(event).toBe("zephi_auth_callback");
    expect(Object.keys(payload)).toEqual(["code", "token", "state", "error"]);
    expect(payload).toEqual({ code: null, token: "T", state: "S", error: null });

    expect(await p.exitCode(10_000)).toBe(0);
    expect(p.pendingLines()).toEqual([]);
    expect(await accepts(port)).toBe(false);
  });

  it("answers a wrong state with the failure page, prints no event and waits on for the right one", async () => {
    const p = invoke(["start_auth_listener", JSON.stringify({ expectedState: "S" })]);
    const port = parsePort(await p.nextLine());

    const res = await fetch(`http://127.0.0.1:${port}/callback?state=s&token=T`);
    const body = await res.text();
    expect(body).toContain("Security Check Failed");
    expect(Buffer.byteLength(body)).toBe(239);
    expect(p.pendingLines()).toEqual([]);
    // A connection that sends nothing is no redirect either.
    expect(await accepts(port)).toBe(true);

    const ok = await fetch(`http://127.0.0.1:${port}/callback?state=S&token=T`);
    expect(await ok.text()).toContain("Authentication Successful");
    expect(parseEventLine(await p.nextLine()).payload.state).toBe("S");
    expect(await p.exitCode(10_000)).toBe(0);
    expect(p.pendingLines()).toEqual([]);
  });

  it("links the success page's button to the public web site setting", async () => {
    const site = "https://site.zephion.test/welcome";
    const p = invoke(["start_auth_listener", JSON.stringify({ expectedState: "S" })], {
      ZEPHION_SITE_URL: site,
    });
    const port = parsePort(await p.nextLine());
    const body = await (await fetch(`http://127.0.0.1:${port}/?state=S`)).text();
    expect(body).toContain(`<a class="btn" href="${site}">Back to Zephion</a>`);
    await p.nextLine();
    expect(await p.exitCode(10_000)).toBe(0);
  });

  it("gives up after the idle limit setting with nothing printed", async () => {
    const p = invoke(["start_auth_listener", JSON.stringify({ expectedState: "S" })], {
      ZEPHION_AUTH_IDLE_MS: "500",
    });
    const port = parsePort(await p.nextLine());
    expect(await p.exitCode(10_000)).toBe(0);
    expect(p.pendingLines()).toEqual([]);
    expect(await accepts(port)).toBe(false);
  });
});

describe("zephion --invoke - (one process, several commands)", () => {
  it("runs two listeners on different ports and one cancel stops both", async () => {
    const p = invoke(["-"]);
    p.send(JSON.stringify(["start_auth_listener", { expectedState: "A" }]));
    p.send(JSON.stringify(["start_auth_listener", { expectedState: "B" }]));
    const first = JSON.parse(await p.nextLine()) as { ok: number };
    const second = JSON.parse(await p.nextLine()) as { ok: number };
    expect(typeof first.ok).toBe("number");
    expect(typeof second.ok).toBe("number");
    expect(first.ok).not.toBe(second.ok);
    expect(await accepts(first.ok)).toBe(true);

    // Accepting above used up the first listener; the second still waits.
    p.send(JSON.stringify(["cancel_auth_listener", {}]));
    expect(JSON.parse(await p.nextLine())).toEqual({ ok: null });
    p.endInput();
    expect(await p.exitCode(10_000)).toBe(0);
    expect(await accepts(second.ok)).toBe(false);
    expect(p.pendingLines()).toEqual([]);
  });

  it("cancel with no listener replies null, and a later start still serves", async () => {
    const p = invoke(["-"]);
    p.send(JSON.stringify(["cancel_auth_listener", {}]));
    expect(JSON.parse(await p.nextLine())).toEqual({ ok: null });
    p.send(JSON.stringify(["start_auth_listener", { expectedState: "S" }]));
    const { ok: port } = JSON.parse(await p.nextLine()) as { ok: number };
    p.endInput();

    await sleep(400);
    const body = await (await fetch(`http://127.0.0.1:${port}/?state=S&code=C`)).text();
    expect(body).toContain("Authentication Successful");
    const { payload } = parseEventLine(await p.nextLine());
    expect(payload).toEqual({ code: "C", token: null, state: "S", error: null });
    expect(await p.exitCode(10_000)).toBe(0);
  });
});

describe("the sign-in listener from the page", () => {
  it("delivers the browser's redirect to the page as zephi_auth_callback", async () => {
    const app = await fx.launch();
    const port = await app.driver.executeAsyncScript<number>(`
      const done = arguments[arguments.length - 1];
      const host = window.__ZEPHION_HOST__;
      window.__authEvents = [];
      host.listen("zephi_auth_callback", (e) => window.__authEvents.push(e.payload))
        .then(() => host.invoke("start_auth_listener", { expectedState: "e2e-state" }))
        .then(done, (err) => done("failed: " + String(err)));
    `);
    expect(typeof port).toBe("number");

    const body = await (
      await fetch(`http://127.0.0.1:${port}/callback?state=e2e-state&code=one-time-code`)
    ).text();
    expect(body).toContain("Authentication Successful");

    await app.driver.wait(
      async () =>
        (await app.driver.executeScript<number>("return window.__authEvents.length")) > 0,
      10_000,
    );
    const events = await app.driver.executeScript<CallbackPayload[]>(
      "return window.__authEvents",
    );
    expect(events).toEqual([
      { code: "one-time-code", token: null, state: "e2e-state", error: null },
    ]);
    expect(app.isAlive()).toBe(true);
  });
});
