import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { serviceBinary } from "../../testkit/service";
import { start } from "./helpers";

describe("command line", () => {
  it.each([
    ["an unknown option", ["--bogus"]],
    ["a bad port", ["--http", "127.0.0.1:99999"]],
    ["an address without a port", ["--http", "127.0.0.1"]],
    ["a missing value", ["--dir"]],
    ["a bad token lifetime", ["--token-ttl", "soon"]],
    ["too few workers", ["--threads", "1"]],
    ["a worker count that is not a number", ["--threads", "many"]],
  ])("refuses %s with usage and exit code 2", (_name, args) => {
    const r = spawnSync(serviceBinary(), args, { encoding: "utf8", timeout: 10_000 });
    expect(r.status).toBe(2);
    expect(r.stderr).toContain("usage: zephion-service");
  });

  it("prints usage for --help", () => {
    const r = spawnSync(serviceBinary(), ["--help"], { encoding: "utf8", timeout: 10_000 });
    expect(r.status).toBe(0);
    expect(r.stdout).toContain("ZEPHION_DEMO_PASSWORD");
  });

  it("reports a port already in use", async () => {
    const running = await start();
    try {
      const dir = mkdtempSync(join(tmpdir(), "zephion-cli-"));
      const r = spawnSync(serviceBinary(), ["--http", new URL(running.url).host, "--dir", dir], { encoding: "utf8", timeout: 10_000 });
      rmSync(dir, { recursive: true, force: true });
      expect(r.status).toBe(1);
      expect(r.stderr).toContain("cannot listen");
    } finally {
      await running.stop();
    }
  });

  it("keeps its secret private and uses the demo settings from the environment", async () => {
    const running = await start({ seedDemo: true, env: { ZEPHION_DEMO_USERNAME: "tester", ZEPHION_DEMO_PASSWORD: "env-pass-123" } });
    try {
      expect(statSync(join(running.dataDir, "token_secret")).mode & 0o077).toBe(0);
      const res = await fetch(`${running.url}/api/collections/users/auth-with-password`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ identity: "tester", password: "env-pass-123" }),
      });
      expect(res.status).toBe(200);
      expect((await res.json()).record.email).toBe("demo@zephion.test");
    } finally {
      await running.stop();
    }
  });
});
