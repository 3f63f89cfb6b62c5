// The backend program itself: its version stamp, the migrate command, and a log that stays
// quiet when the executable sits under the temporary folder (where PocketBase guesses `go run`).
import { execFileSync, spawn } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, rmSync, symlinkSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freePort } from "../../testkit/net";
import { backendBinary } from "../../testkit/service";

const root = resolve(__dirname, "../..");
const projectVersion = /project\(zephion VERSION (\d+\.\d+\.\d+)/.exec(
  readFileSync(join(root, "CMakeLists.txt"), "utf8"),
)![1];

describe("the zephion-backend program", () => {
  let dir: string;
  let binary: string;

  beforeAll(() => {
    // A copy under the temporary folder, with the script folders beside it as in build/.
    dir = mkdtempSync(join(tmpdir(), "zephion-backend-program-"));
    binary = join(dir, "zephion-backend");
    copyFileSync(backendBinary(), binary);
    for (const folder of ["pb_migrations", "pb_hooks"]) {
      symlinkSync(join(root, "backend", folder), join(dir, folder));
    }
  });
  afterAll(() => rmSync(dir, { recursive: true, force: true }));

  it("names the project's version and PocketBase's", () => {
    const out = execFileSync(binary, ["--version"], { encoding: "utf8" });
    expect(out).toMatch(/^zephion-backend version \d+\.\d+\.\d+ \(PocketBase v\d+\.\d+\.\d+\)\n$/);
    expect(out).toContain(` ${projectVersion} `);
  });

  it("applies the migrations with migrate up, then has none left", () => {
    const data = join(dir, "migrated");
    const first = execFileSync(binary, ["migrate", "up", "--dir", data], { encoding: "utf8" });
    expect(first).toMatch(/Applied \S+\.js/);
    const again = execFileSync(binary, ["migrate", "up", "--dir", data], { encoding: "utf8" });
    expect(again).not.toMatch(/Applied/);
  });

  it("logs no SQL at the default level when run from the temporary folder", async () => {
    const port = await freePort();
    const child = spawn(binary, ["serve", "--http", `127.0.0.1:${port}`, "--dir", join(dir, "served")], {
      stdio: ["ignore", "pipe", "pipe"],
    });
    let log = "";
    child.stdout.on("data", (d: Buffer) => (log += d.toString()));
    child.stderr.on("data", (d: Buffer) => (log += d.toString()));
    try {
      const base = `http://127.0.0.1:${port}`;
      for (let i = 0; i < 100 && !/Server started/.test(log); i++) await new Promise((r) => setTimeout(r, 100));
      expect((await fetch(`${base}/api/health`)).status).toBe(200);
      await fetch(`${base}/api/collections/users/records`);
      await fetch(`${base}/api/collections/wallet_transactions/records`);
    } finally {
      child.kill();
      await new Promise((r) => child.once("exit", r));
    }
    expect(log).toMatch(/Server started/);
    expect(log).not.toMatch(/\b(SELECT|INSERT|CREATE TABLE|PRAGMA)\b/);
  });
});
