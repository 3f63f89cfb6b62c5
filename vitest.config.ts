import { defineConfig } from "vitest/config";
import { projectVersion } from "./web/project-version";

// Three suites, run side by side by scripts/run-tests.sh (e2e file by file, scripts/run-e2e.sh):
//   web      client core and screen components (DOM environment)
//   backend  our PocketBase migrations and hooks through the official SDK
//   e2e      the real program under Xvfb, driven by WebKitWebDriver
export default defineConfig({
  test: {
    projects: [
      {
        // The page's build defines it too (web/vite.config.ts).
        define: { __ZEPHION_VERSION__: JSON.stringify(projectVersion()) },
        test: {
          name: "web",
          include: ["web/src/**/*.test.{ts,tsx}"],
          environment: "jsdom",
          setupFiles: ["web/src/testing/testSetup.ts"],
          testTimeout: 30_000,
          hookTimeout: 60_000,
        },
      },
      {
        test: {
          name: "backend",
          include: ["backend/tests/**/*.test.ts"],
          environment: "node",
          testTimeout: 60_000,
          hookTimeout: 60_000,
        },
      },
      {
        test: {
          name: "e2e",
          include: ["e2e/**/*.test.ts"],
          environment: "node",
          fileParallelism: false,
          testTimeout: 180_000,
          hookTimeout: 180_000,
        },
      },
    ],
  },
});
