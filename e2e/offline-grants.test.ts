// A day of play to the gameplay cap in the real program while the backend goes away and comes
// back: every ZC the user saw credited reaches the server balance, to the cent, and no wallet
// transaction is written twice. The page's play clock is sped up (its 3 s tick made 40 ms)
// so a day's cap takes seconds.
import http from "node:http";
import type { AddressInfo } from "node:net";
import { describe, expect, it } from "vitest";
import type { RunningApp } from "../testkit/app";
import { useFixture } from "./fixture";
import { fakeGameProcess, threeGameMachine } from "./games-support";
import { newUser, serverWallet, signInAndOpen, sleep, until, type TestAccount } from "./screens-support";

const machine = threeGameMachine();
const fx = useFixture({ args: machine.args, env: machine.env });
const launch = (apiUrl: string) => fx.launch({ apiUrl });

/** The play tracker's 3-second tick becomes 40 ms from now on in this page. */
async function speedUpPlayClock(a: RunningApp): Promise<void> {
  await a.driver.executeScript(`
    const original = window.setInterval.bind(window);
    window.setInterval = (fn, ms, ...rest) => original(fn, ms === 3000 ? 40 : ms, ...rest);`);
}

interface PageTotals {
  todayGameplay: number;
  lifetime: number;
  outbox: string | null;
}

async function pageTotals(a: RunningApp, userId: string): Promise<PageTotals> {
  return a.driver.executeScript<PageTotals>(
    `return {
       todayGameplay: Number(localStorage.getItem("zephi_today_gameplay_earned_" + arguments[0]) || 0),
       lifetime: Number(localStorage.getItem("zephi_lifetime_earned_" + arguments[0]) || 0),
       outbox: localStorage.getItem("zephi_grant_outbox"),
     };`,
    userId,
  );
}

async function serverState(user: TestAccount): Promise<{ balance: number; txIds: string[]; total: number }> {
  const { user: record, rows } = await serverWallet(fx.service.url, user);
  const total = rows.reduce((sum, row) => sum + Number(row.amount), 0);
  return { balance: Number(record.balance) || 0, txIds: rows.map((row) => row.id), total: Math.round(total * 100) / 100 };
}

/** Plays until today's gameplay reaches the cap, calling `at` as the total passes each mark. */
async function playToTheCap(a: RunningApp, user: TestAccount, marks: [number, () => Promise<void>][]): Promise<PageTotals> {
  await speedUpPlayClock(a);
  const game = fakeGameProcess("Warframe.x64.exe");
  try {
    const pending = [...marks];
    const deadline = Date.now() + 150_000;
    for (;;) {
      const totals = await pageTotals(a, user.id);
      while (pending.length > 0 && totals.todayGameplay >= pending[0]![0]) await pending.shift()![1]();
      if (totals.todayGameplay >= 0.6 && pending.length === 0) break;
      if (Date.now() > deadline) throw new Error(`the cap was not reached: ${JSON.stringify(totals)}`);
      await sleep(50);
    }
  } finally {
    await game.stop();
  }
  // The last ticks' grants and the outbox's resends settle.
  expect(await until(async () => (await pageTotals(a, user.id)).outbox === null, 90_000)).toBe(true);
  return pageTotals(a, user.id);
}

function expectOneTransactionEach(ids: string[]): void {
  expect(new Set(ids).size).toBe(ids.length);
}

describe("grants while the backend is away", () => {
  it("a day of play with the backend stopped for its middle third reaches the server exactly", async () => {
    const user = await newUser(fx.service);
    const a = await launch(fx.service.url);
    await signInAndOpen(a.driver, user);
    const totals = await playToTheCap(a, user, [
      [0.2, () => fx.service.stop()],
      [0.4, () => fx.service.restart()],
    ]);
    expect(totals.todayGameplay).toBe(0.6);
    const server = await serverState(user);
    expect(server.balance).toBeCloseTo(totals.lifetime, 10);
    expect(server.total).toBeCloseTo(totals.lifetime, 10);
    expectOneTransactionEach(server.txIds);
  });

  it("a backend killed between a transaction's create and its increment still applies it once", async () => {
    // The program talks to the backend through this relay, which lets the 30th wallet
    // transaction reach the backend, stops the backend before the reply goes back, and brings
    // it back a moment later.
    let creates = 0;
    let cutDone = false;
    const relay = http.createServer((req, res) => {
      const isCreate = req.method === "POST" && (req.url ?? "").startsWith("/api/collections/wallet_transactions/records");
      const cutHere = isCreate && ++creates === 30;
      const upstream = http.request(
        fx.service.url + (req.url ?? "/"),
        { method: req.method, headers: req.headers },
        (reply) => {
          if (cutHere) {
            reply.resume();
            fx.service
              .stop()
              .then(() => {
                res.destroy();
                return sleep(1500);
              })
              .then(() => fx.service.restart())
              .then(() => (cutDone = true))
              .catch(() => {});
            return;
          }
          res.writeHead(reply.statusCode ?? 502, reply.headers);
          reply.pipe(res);
        },
      );
      upstream.on("error", () => res.destroy());
      req.pipe(upstream);
    });
    await new Promise<void>((resolve) => relay.listen(0, "127.0.0.1", resolve));
    const relayUrl = `http://127.0.0.1:${(relay.address() as AddressInfo).port}`;
    try {
      const user = await newUser(fx.service);
      const a = await launch(relayUrl);
      await signInAndOpen(a.driver, user);
      const totals = await playToTheCap(a, user, []);
      expect(cutDone).toBe(true);
      const server = await serverState(user);
      expect(server.balance).toBeCloseTo(totals.lifetime, 10);
      expect(server.total).toBeCloseTo(totals.lifetime, 10);
      expectOneTransactionEach(server.txIds);
    } finally {
      relay.closeAllConnections();
      await new Promise((resolve) => relay.close(resolve));
    }
  });
});
