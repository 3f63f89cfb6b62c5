import { defineConfig } from "vitest/config";
import { projectVersion } from "../../web/project-version";

// Runs the credit benchmark in the same page-like environment as the web tests.
export default defineConfig({
  define: { __ZEPHION_VERSION__: JSON.stringify(projectVersion()) },
  test: {
    root: new URL("../..", import.meta.url).pathname,
    include: ["bench/credits/credits.bench.test.ts"],
    environment: "jsdom",
    setupFiles: ["web/src/testing/testSetup.ts"],
    testTimeout: 600_000,
    hookTimeout: 60_000,
  },
});
