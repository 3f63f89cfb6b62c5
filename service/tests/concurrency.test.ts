import { afterAll, beforeAll, expect, it } from "vitest";
import { client, newUser, start, waitFor } from "./helpers";
import type { RunningService } from "../../testkit/service";

let service: RunningService;
beforeAll(async () => {
  service = await start();
});
afterAll(() => service?.stop());

it("loses no increment when 8 clients add to one balance at once, and reports them in order", async () => {
  const { pb: watcher, user, password } = await newUser(service);
  const seen: number[] = [];
  await watcher.collection("users").subscribe(user.id, (e) => seen.push(e.record.balance as number));
  const clients = await Promise.all(
    Array.from({ length: 8 }, async () => {
      const pb = client(service);
      await pb.collection("users").authWithPassword(user.username, password);
      return pb;
    }),
  );
  await Promise.all(
    clients.map(async (pb) => {
      for (let i = 0; i < 250; i++) await pb.collection("users").update(user.id, { "balance+": 0.01 });
    }),
  );
  const after = await clients[0].collection("users").getOne(user.id);
  expect(after.balance.toFixed(2)).toBe("20.00");
  expect(after.balance).toBe(20);

  // Realtime events follow commit order, so the last one a subscriber sees is the final value.
  await waitFor(() => (seen.length === 2000 ? true : undefined), 20_000);
  expect(seen.every((b, i) => i === 0 || b > seen[i - 1])).toBe(true);
  expect(seen.at(-1)).toBe(20);
  await watcher.realtime.unsubscribe();
}, 120_000);
