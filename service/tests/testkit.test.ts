// The test helper removes data folders left behind by test processes that are gone.
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { start } from "./helpers";

describe("service data folders", () => {
  it("removes folders of ended test processes and keeps those of live ones", async () => {
    const ended = spawnSync(process.execPath, ["-e", "0"]).pid!;
    const orphan = mkdtempSync(join(tmpdir(), "zephion-service-"));
    writeFileSync(join(orphan, ".owner-pid"), String(ended));
    const live = mkdtempSync(join(tmpdir(), "zephion-service-"));
    writeFileSync(join(live, ".owner-pid"), String(process.ppid));
    const unmarked = mkdtempSync(join(tmpdir(), "zephion-service-"));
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
