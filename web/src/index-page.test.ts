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
    expect(pre.querySelector(".zc-preloader-backdrop")?.getAttribute("src")).toBe(
      "/a-single--giant--minimalist-3d-isometric-cosmic-ar.png",
    );
    const logo = pre.querySelector(".zc-preloader-brand img");
    expect(logo?.getAttribute("src")).toBe("/logo.png");
    expect(logo?.getAttribute("alt")).toBe("Zephion");
    expect(pre.querySelector(".zc-preloader-brand span")?.textContent).toBe("zephion");
    expect(pre.querySelector(".zc-preloader-track .zc-preloader-bar")).not.toBeNull();
  });

  it("sets each preloader and page style the layout names", () => {
    const style = document.createElement("style");
    style.textContent = css;
    document.head.appendChild(style);
    const rules = new Map<string, CSSStyleDeclaration>();
    for (const rule of Array.from(style.sheet!.cssRules)) {
      if (rule instanceof CSSStyleRule) rules.set(rule.selectorText.replace(/\s+/g, " "), rule.style);
    }
    style.remove();
    // Colours as the style engine reports them: #080a09, #f3f4f6, #fff, #598b2c.
    const expected: [string, string, string][] = [
      ["html, body", "margin", "0px"],
      ["html, body", "padding", "0px"],
      ["html, body", "overflow", "hidden"],
      ["html, body", "background", "rgb(8, 10, 9)"],
      ["html, body", "color", "rgb(243, 244, 246)"],
      ["html, body", "user-select", "none"],
      ["#zephion-preloader", "position", "fixed"],
      ["#zephion-preloader", "inset", "0px"],
      ["#zephion-preloader", "z-index", "99999"],
      ["#zephion-preloader .zc-preloader-backdrop", "opacity", "0.45"],
      ["#zephion-preloader .zc-preloader-backdrop", "pointer-events", "none"],
      ["#zephion-preloader .zc-preloader-column", "flex-direction", "column"],
      ["#zephion-preloader .zc-preloader-column", "gap", "16px"],
      ["#zephion-preloader .zc-preloader-brand", "gap", "10px"],
      ["#zephion-preloader .zc-preloader-brand img", "width", "28px"],
      ["#zephion-preloader .zc-preloader-brand img", "height", "28px"],
      ["#zephion-preloader .zc-preloader-brand span", "color", "rgb(255, 255, 255)"],
      ["#zephion-preloader .zc-preloader-brand span", "font-size", "22px"],
      ["#zephion-preloader .zc-preloader-brand span", "font-weight", "800"],
      ["#zephion-preloader .zc-preloader-brand span", "letter-spacing", "-0.02em"],
      ["#zephion-preloader .zc-preloader-track", "border-radius", "999px"],
      ["#zephion-preloader .zc-preloader-track", "background", "rgba(255, 255, 255, 0.1)"],
      ["#zephion-preloader .zc-preloader-bar", "background", "rgb(89, 139, 44)"],
    ];
    const norm = (v: string) => v.replace(/\s+/g, " ").trim().toLowerCase();
    const actual = expected.map(([sel, prop]) => [sel, prop, norm(rules.get(sel)?.getPropertyValue(prop) ?? "")]);
    expect(actual).toEqual(expected.map(([sel, prop, v]) => [sel, prop, norm(v)]));
  });

  it("styles the preloader and its 1.8 s progress bar", () => {
    const flat = css.replace(/\s+/g, " ");
    expect(flat).toContain("z-index: 99999");
    expect(flat).toContain("radial-gradient(circle at center, #151c16 0%, #0d120f 60%, #080a09 100%)");
    expect(flat).toContain("transition: opacity 0.3s");
    expect(flat).toMatch(/\.zc-preloader-track \{ width: 340px; height: 4px;/);
    expect(flat).toContain("animation: zc-preloader-fill 1.8s cubic-bezier(0.2, 0.8, 0.2, 1) forwards");
    expect(flat).toMatch(/0% \{ width: 0%; \} 35% \{ width: 45%; \} 70% \{ width: 80%; \} 100% \{ width: 100%; \}/);
    expect(flat).toContain("width: min(78vw, 440px)");
    expect(flat).toContain("max-height: 58vh");
    expect(flat).toContain("filter: brightness(1.2) contrast(1.1)");
  });
});
