import { defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { fileURLToPath } from "node:url";
import { projectVersion } from "./project-version";

const webRoot = fileURLToPath(new URL(".", import.meta.url));

// The Inter faces the first screen draws with. Found only once the page has laid out its
// text, they were fetched one after another behind the script; asked for with the HTML, they
// are there by the first frame.
const FIRST_FONTS = /inter-latin-(400|600|700|800)-normal-[^/]*\.woff2$/;

function preloadFirstFonts(): Plugin {
  return {
    name: "zephion-preload-first-fonts",
    apply: "build",
    transformIndexHtml: {
      order: "post",
      handler(_html, ctx) {
        return Object.keys(ctx.bundle ?? {})
          .filter((file) => FIRST_FONTS.test(file))
          .sort()
          .map((file) => ({
            tag: "link",
            attrs: { rel: "preload", href: `/${file}`, as: "font", type: "font/woff2", crossorigin: "" },
            injectTo: "head" as const,
          }));
      },
    },
  };
}

// The build output is embedded in the host; the dev server serves `--dev` on 127.0.0.1:1420.
export default defineConfig({
  root: webRoot,
  base: "/",
  plugins: [react(), tailwindcss(), preloadFirstFonts()],
  define: { __ZEPHION_VERSION__: JSON.stringify(projectVersion()) },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
  },
  server: { host: "127.0.0.1", port: 1420, strictPort: true },
});
