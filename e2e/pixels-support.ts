// Pixels of screenshots for the tests that check what was drawn: regions and single pixels
// read through ImageMagick, and WCAG contrast between colours.
import { execFileSync } from "node:child_process";
import type { Rect } from "./screens-support";

export type Rgb = [number, number, number];

export interface Pixels {
  width: number;
  height: number;
  at(x: number, y: number): Rgb;
}

/** A region of a PNG as RGB pixels (ImageMagick writes it as binary PPM). */
export function readRegion(file: string, r: Rect): Pixels {
  const x = Math.round(r.x);
  const y = Math.round(r.y);
  const w = Math.max(1, Math.round(r.width));
  const h = Math.max(1, Math.round(r.height));
  const ppm = execFileSync("convert", [file, "-crop", `${w}x${h}+${x}+${y}`, "+repage", "-depth", "8", "ppm:-"]);
  // Header: "P6\n<w> <h>\n255\n"
  let offset = 0;
  const fields: string[] = [];
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(ppm[offset]!))) offset++;
    let token = "";
    while (!/\s/.test(String.fromCharCode(ppm[offset]!))) token += String.fromCharCode(ppm[offset++]!);
    fields.push(token);
  }
  offset++;
  const width = Number(fields[1]);
  const height = Number(fields[2]);
  return {
    width,
    height,
    at: (px, py) => {
      const i = offset + (py * width + px) * 3;
      return [ppm[i]!, ppm[i + 1]!, ppm[i + 2]!];
    },
  };
}

/** One pixel of a PNG. */
export function pixel(file: string, x: number, y: number): Rgb {
  const out = execFileSync("convert", [file, "-crop", `1x1+${Math.round(x)}+${Math.round(y)}`, "+repage", "-depth", "8", "txt:-"], { encoding: "utf8" });
  const m = /\((\d+),(\d+),(\d+)/.exec(out.split("\n")[1] ?? "");
  if (!m) throw new Error(`no pixel in ${out}`);
  return [Number(m[1]), Number(m[2]), Number(m[3])];
}

/** WCAG relative luminance. */
export function luminance([r, g, b]: Rgb): number {
  const c = [r, g, b].map((v) => {
    const s = v / 255;
    return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * c[0]! + 0.7152 * c[1]! + 0.0722 * c[2]!;
}

/** WCAG contrast ratio of two colours (1 to 21). */
export function contrast(a: Rgb, b: Rgb): number {
  const [hi, lo] = [luminance(a), luminance(b)].sort((p, q) => q - p);
  return (hi! + 0.05) / (lo! + 0.05);
}
