// The test helper removes data folders left behind by test processes that are gone.
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { backendBinary } from "../../testkit/service";
import { client, newUser, start, superuserClient } from "./helpers";

describe("backend data folders", () => {
  it("removes folders of ended test processes and keeps those of live ones", async () => {
    const ended = spawnSync(process.execPath, ["-e", "0"]).pid!;
    const orphan = mkdtempSync(join(tmpdir(), "zephion-backend-"));
    writeFileSync(join(orphan, ".owner-pid"), String(ended));
    const live = mkdtempSync(join(tmpdir(), "zephion-backend-"));
    writeFileSync(join(live, ".owner-pid"), String(process.ppid));
    const unmarked = mkdtempSync(join(tmpdir(), "zephion-backend-"));
    try {
      const service = await start();
      expect(readFileSync(join(service.dataDir, ".owner-pid"), "utf8")).toBe(String(process.pid));
      await service.stop();
      expect(existsSync(service.dataDir)).toBe(true); // stop() keeps it for restart()
      expect(existsSync(orphan)).toBe(false);
      expect(existsSync(live)).toBe(true);
      expect(existsSync(unmarked)).toBe(true);
    } finally {
      for (const d of [orphan, live, unmarked]) rmSync(d, { recursive: true, force: true });
    }
  });
});

describe("instances", () => {
  it("come up with the whole schema, keep their data across a restart on the same port", async () => {
    const service = await start();
    try {
      const admin = await superuserClient(service);
      const names = (await admin.collections.getFullList()).map((c) => c.name);
      for (const n of ["users", "wallet_transactions", "desktop_reward_grants", "discord_accounts", "notifications", "_externalAuths"]) {
        expect(names).toContain(n);
      }
      const who = await newUser(service);
      await service.restart();
      expect((await client(service).collection("users").authWithPassword(who.user.username, who.password)).record.id).toBe(who.user.id);
    } finally {
      await service.stop();
    }
  });
});

describe("seed-demo", () => {
  it("adds the demo account from the environment and the sample players once", async () => {
    const env = { ZEPHION_DEMO_USERNAME: "tester", ZEPHION_DEMO_PASSWORD: "env-pass-123" };
    const service = await start({ seedDemo: true, env });
    try {
      const pb = client(service);
      const auth = await pb.collection("users").authWithPassword("tester", "env-pass-123");
      expect(auth.record).toMatchObject({ email: "demo@zephion.test", name: "Demo Player", balance: 0 });
      const players = await pb.collection("users").getFullList({ sort: "username" });
      expect(players.map((p) => p.username)).toEqual(["LunaGG", "NovaStrike", "PixelHunter", "Player#001", "ShadowFox", "tester"]);
      await service.stop();
      const again = spawnSync(backendBinary(), ["seed-demo", "--dir", service.dataDir], { env: { ...process.env, ...env }, encoding: "utf8" });
      expect(again.status).toBe(0);
      await service.restart();
      expect(await client(service).collection("users").getFullList()).toHaveLength(6);
    } finally {
      await service.stop();
    }
  });

  it("is never run by the migrations", async () => {
    const service = await start();
    try {
      expect(await client(service).collection("users").getFullList()).toEqual([]);
    } finally {
      await service.stop();
    }
  });
});
