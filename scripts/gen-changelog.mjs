#!/usr/bin/env node
// Writes the release history of CHANGELOG.md in the forms the packages need:
//   gen-changelog.mjs debian PACKAGE VERSION OUT   a Debian changelog (newest first)
//   gen-changelog.mjs metainfo VERSION OUT         AppStream <release> elements
// VERSION must be the newest entry's, so a release cannot ship with last release's notes.
import { readFileSync, writeFileSync } from "node:fs";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const MAINTAINER = "Zephion developers <desktop@zephion.gg>";

function releases() {
  const text = readFileSync(join(root, "CHANGELOG.md"), "utf8");
  const found = [];
  for (const block of text.split(/^## /m).slice(1)) {
    const [head, ...body] = block.split("\n");
    const m = /^(\d+\.\d+\.\d+) \((\d{4}-\d{2}-\d{2})\)\s*$/.exec(head);
    if (!m) throw new Error(`CHANGELOG.md: "## ${head}" is not "## VERSION (YYYY-MM-DD)"`);
    const items = [];
    for (const line of body) {
      if (/^- /.test(line)) items.push(line.slice(2).trim());
      else if (/^\s+\S/.test(line) && items.length) items[items.length - 1] += " " + line.trim();
      else if (line.trim() !== "") throw new Error(`CHANGELOG.md ${m[1]}: stray line "${line}"`);
    }
    if (!items.length) throw new Error(`CHANGELOG.md ${m[1]}: no changes listed`);
    found.push({ version: m[1], date: m[2], items });
  }
  return found;
}

// Markdown code spans become plain text.
const plain = (s) => s.replace(/`([^`]*)`/g, "$1");

function wrap(text, width, first, rest) {
  const lines = [];
  let line = first;
  for (const word of text.split(/\s+/)) {
    if (line.length + word.length + 1 > width && line.trim() !== first.trim()) {
      lines.push(line);
      line = rest;
    }
    line += (line === first || line === rest ? "" : " ") + word;
  }
  lines.push(line);
  return lines.join("\n");
}

function rfc2822(date) {
  const d = new Date(`${date}T12:00:00Z`);
  const days = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];
  const months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];
  const dd = String(d.getUTCDate()).padStart(2, "0");
  return `${days[d.getUTCDay()]}, ${dd} ${months[d.getUTCMonth()]} ${d.getUTCFullYear()} 12:00:00 +0000`;
}

const xml = (s) => s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

process.on("uncaughtException", (e) => {
  console.error(e.message);
  process.exit(1);
});

const [kind, ...args] = process.argv.slice(2);
const all = releases();
const check = (version) => {
  if (all[0]?.version !== version) {
    throw new Error(`CHANGELOG.md's newest entry is ${all[0]?.version}, the project is ${version}`);
  }
};
if (kind === "debian") {
  const [pkg, version, out] = args;
  check(version);
  const text = all
    .map(
      (r) =>
        `${pkg} (${r.version}) unstable; urgency=medium\n\n` +
        r.items.map((i) => wrap(plain(i), 78, "  * ", "    ")).join("\n") +
        `\n\n -- ${MAINTAINER}  ${rfc2822(r.date)}\n`,
    )
    .join("\n");
  writeFileSync(out, text);
} else if (kind === "metainfo") {
  const [version, out] = args;
  check(version);
  const text = all
    .map(
      (r) =>
        `    <release version="${r.version}" date="${r.date}">\n      <description>\n        <ul>\n` +
        r.items.map((i) => `          <li>${xml(plain(i))}</li>\n`).join("") +
        `        </ul>\n      </description>\n    </release>`,
    )
    .join("\n");
  writeFileSync(out, text + "\n");
} else {
  throw new Error("usage: gen-changelog.mjs debian PACKAGE VERSION OUT | metainfo VERSION OUT");
}
