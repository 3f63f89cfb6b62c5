import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { fileURLToPath } from "node:url";
import { projectVersion } from "./project-version";

const webRoot = fileURLToPath(new URL(".", import.meta.url));

// The build output is embedded in the host; the dev server serves `--dev` on 127.0.0.1:1420.
export default defineConfig({
  root: webRoot,
  base: "/",
  plugins: [react(), tailwindcss()],
  define: { __ZEPHION_VERSION__: JSON.stringify(projectVersion()) },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
  },
  server: { host: "127.0.0.1", port: 1420, strictPort: true },
});
