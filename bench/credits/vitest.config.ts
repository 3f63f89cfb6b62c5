import { defineConfig } from "vitest/config";

// Runs the credit benchmark in the same page-like environment as the web tests.
export default defineConfig({
  test: {
    root: new URL("../..", import.meta.url).pathname,
    include: ["bench/credits/credits.bench.test.ts"],
    environment: "jsdom",
    setupFiles: ["web/src/core/testSetup.ts"],
    testTimeout: 600_000,
    hookTimeout: 60_000,
  },
});
