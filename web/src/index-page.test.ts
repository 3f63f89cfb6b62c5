// The entry page the host loads: what it declares before any script runs.
import fs from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";

const html = fs.readFileSync(path.resolve(__dirname, "..", "index.html"), "utf8");
const doc = new DOMParser().parseFromString(html, "text/html");
const css = doc.querySelector("style")?.textContent ?? "";

describe("index.html", () => {
  it("declares title, language, theme and icon", () => {
    expect(doc.title).toBe("Zephion - Play & Earn");
    expect(doc.documentElement.getAttribute("lang")).toBe("en");
    expect(doc.documentElement.dataset.theme).toBe("dark");
    expect(doc.querySelector('link[rel="icon"]')?.getAttribute("href")).toBe("/logo.png");
  });

  it("holds the preloader and then the empty root, in that order", () => {
    const children = Array.from(doc.body.children).filter((el) => el.tagName !== "SCRIPT");
    expect(children.map((el) => el.id)).toEqual(["zephion-preloader", "root"]);
    expect(doc.getElementById("root")?.childElementCount).toBe(0);
    const pre = doc.getElementById("zephion-preloader")!;
    expect(pre.querySelector(".zp-backdrop")?.getAttribute("src")).toBe(
      "/a-single--giant--minimalist-3d-isometric-cosmic-ar.png",
    );
    const logo = pre.querySelector(".zp-brand img");
    expect(logo?.getAttribute("src")).toBe("/logo.png");
    expect(logo?.getAttribute("alt")).toBe("Zephion");
    expect(pre.querySelector(".zp-brand span")?.textContent).toBe("zephion");
    expect(pre.querySelector(".zp-track .zp-bar")).not.toBeNull();
  });

  it("styles the preloader and its 1.8 s progress bar", () => {
    const flat = css.replace(/\s+/g, " ");
    expect(flat).toContain("z-index: 99999");
    expect(flat).toContain("radial-gradient(circle at center, #151c16 0%, #0d120f 60%, #080a09 100%)");
    expect(flat).toContain("transition: opacity 0.3s");
    expect(flat).toMatch(/\.zp-track \{ width: 340px; height: 4px;/);
    expect(flat).toContain("animation: zp-fill 1.8s cubic-bezier(0.2, 0.8, 0.2, 1) forwards");
    expect(flat).toMatch(/0% \{ width: 0%; \} 35% \{ width: 45%; \} 70% \{ width: 80%; \} 100% \{ width: 100%; \}/);
    expect(flat).toContain("width: min(78vw, 440px)");
    expect(flat).toContain("max-height: 58vh");
    expect(flat).toContain("filter: brightness(1.2) contrast(1.1)");
  });
});
