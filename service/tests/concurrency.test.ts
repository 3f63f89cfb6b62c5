import { afterAll, beforeAll, expect, it } from "vitest";
import { client, newUser, start } from "./helpers";
import type { RunningService } from "../../testkit/service";

let service: RunningService;
beforeAll(async () => {
  service = await start();
});
afterAll(() => service?.stop());

it("loses no increment when 8 clients add to one balance at once", async () => {
  const { user, password } = await newUser(service);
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
}, 120_000);
