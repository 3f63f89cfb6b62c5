#!/usr/bin/env node
// Writes a package's machine-readable copyright file (Debian's copyright-format 1.0): our code
// under the MIT licence, then every third-party work the package carries, read from what the
// build used, so the file follows the dependencies as they change.
//   gen-copyright.mjs app OUT                      the web bundle's npm packages (package-lock.json)
//   gen-copyright.mjs backend OUT BINARY GO        the Go modules linked into BINARY, and Go itself
// It fails on a dependency whose licence it cannot tell, so a new one is looked at.
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync, writeFileSync, existsSync } from "node:fs";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
process.on("uncaughtException", (e) => {
  console.error(e.message);
  process.exit(1);
});

const [kind, out, binary, go] = process.argv.slice(2);

const OURS = "2026 The Zephion Desktop authors";
const SOURCE = "https://zephion.gg";

// The texts of the permissive licences, without their copyright lines (those are per work).
const TEXTS = {
  MIT: `Permission is hereby granted, free of charge, to any person obtaining a copy
of this software and associated documentation files (the "Software"), to deal
in the Software without restriction, including without limitation the rights
to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
copies of the Software, and to permit persons to whom the Software is
furnished to do so, subject to the following conditions:

The above copyright notice and this permission notice shall be included in all
copies or substantial portions of the Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE
SOFTWARE.`,
  ISC: `Permission to use, copy, modify, and/or distribute this software for any
purpose with or without fee is hereby granted, provided that the above
copyright notice and this permission notice appear in all copies.

THE SOFTWARE IS PROVIDED "AS IS" AND THE AUTHOR DISCLAIMS ALL WARRANTIES
WITH REGARD TO THIS SOFTWARE INCLUDING ALL IMPLIED WARRANTIES OF
MERCHANTABILITY AND FITNESS. IN NO EVENT SHALL THE AUTHOR BE LIABLE FOR
ANY SPECIAL, DIRECT, INDIRECT, OR CONSEQUENTIAL DAMAGES OR ANY DAMAGES
WHATSOEVER RESULTING FROM LOSS OF USE, DATA OR PROFITS, WHETHER IN AN
ACTION OF CONTRACT, NEGLIGENCE OR OTHER TORTIOUS ACTION, ARISING OUT OF
OR IN CONNECTION WITH THE USE OR PERFORMANCE OF THIS SOFTWARE.`,
  "BSD-2-Clause": `Redistribution and use in source and binary forms, with or without
modification, are permitted provided that the following conditions are met:

1. Redistributions of source code must retain the above copyright notice,
   this list of conditions and the following disclaimer.
2. Redistributions in binary form must reproduce the above copyright notice,
   this list of conditions and the following disclaimer in the documentation
   and/or other materials provided with the distribution.

THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS "AS IS"
AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE
IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE
ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDER OR CONTRIBUTORS BE
LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR
CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF
SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS
INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN
CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE)
ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE
POSSIBILITY OF SUCH DAMAGE.`,
  "BSD-3-Clause": `Redistribution and use in source and binary forms, with or without
modification, are permitted provided that the following conditions are met:

1. Redistributions of source code must retain the above copyright notice,
   this list of conditions and the following disclaimer.
2. Redistributions in binary form must reproduce the above copyright notice,
   this list of conditions and the following disclaimer in the documentation
   and/or other materials provided with the distribution.
3. Neither the name of the copyright holder nor the names of its
   contributors may be used to endorse or promote products derived from
   this software without specific prior written permission.

THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS "AS IS"
AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE
IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE
ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDER OR CONTRIBUTORS BE
LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR
CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF
SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS
INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN
CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE)
ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE
POSSIBILITY OF SUCH DAMAGE.`,
};
// Licences whose full text Debian ships.
const COMMON = { "Apache-2.0": "Apache-2.0", "MPL-2.0": "MPL-2.0" };

// What the licence file says, for modules that name it nowhere else.
function detectLicence(text) {
  const t = text.replace(/\s+/g, " ");
  if (/Permission is hereby granted, free of charge/i.test(t)) return "MIT";
  if (/Apache License,? Version 2\.0/i.test(t)) return "Apache-2.0";
  if (/Mozilla Public License,? (Version|v\.?) ?2\.0/i.test(t)) return "MPL-2.0";
  if (/Permission to use, copy, modify, and(\/or)? distribute this software for any purpose/i.test(t)) {
    return "ISC";
  }
  if (/Redistribution and use in source and binary forms/i.test(t)) {
    return /Neither the name|names of its contributors/i.test(t) ? "BSD-3-Clause" : "BSD-2-Clause";
  }
  return null;
}

const MAIN_LICENCE = /^(licen[cs]e|copying)(\.(md|txt))?$/i;

function licenceFile(dir) {
  if (!existsSync(dir)) return null;
  const name = readdirSync(dir).find((f) => MAIN_LICENCE.test(f));
  return name ? readFileSync(join(dir, name), "utf8") : null;
}

// The copyright notices of a licence file ("Copyright (c) 2016 Someone"), holders as written.
function holders(text, fallback) {
  const lines = (text ?? "")
    .split("\n")
    .flatMap((l) => l.trim().split(/\s+(?=\S*:?\s*copyright\s*(?:\(c\)|©)?\s*\d)/i))
    .map((l) => l.replace(/^\S*:\s*(?=copyright)/i, ""))
    .filter((l) => /^copyright\s*(\(c\)|©|\d)/i.test(l))
    .map((l) => l.replace(/^copyright\s*(\(c\)|©)?\s*/i, "").replace(/\s*all rights reserved\.?$/i, ""))
    .filter((l) => /[a-z]/i.test(l));
  return lines.length ? [...new Set(lines)] : [fallback];
}

// Works a module carries under terms of their own, from its other notice files: sections of a
// third-party notices file ("## Name"), or a public-domain dedication (SQLite).
function otherWorks(dir, path, version) {
  const found = [];
  for (const f of readdirSync(dir)) {
    // A logo's licence covers artwork of the repository, not code in the binary.
    if (MAIN_LICENCE.test(f) || !/licen[cs]e|notice|copying/i.test(f) || /logo/i.test(f)) continue;
    const text = readFileSync(join(dir, f), "utf8");
    const sections = text.includes("\n## ") ? text.split(/^## /m).slice(1) : [text];
    for (const section of sections) {
      const name = sections.length > 1 ? section.split("\n")[0].trim() : f.replace(/^licen[cs]e-?/i, "");
      const publicDomain = /dedicated to the public domain/i.test(section.replace(/\s+/g, " "));
      const licence = publicDomain ? "public-domain" : detectLicence(section);
      if (!licence) throw new Error(`Go module ${path}: ${f}: licence of "${name}" not recognised`);
      found.push([
        {
          files: `Go module: ${path}/${name.replace(/\W+/g, "-").toLowerCase()}`,
          copyright: publicDomain ? ["none (public domain)"] : holders(section, `the ${name} authors`),
          licence,
          comment: `${name}, carried by ${path} ${version} (${f}).`,
        },
        section,
      ]);
    }
  }
  return found;
}

// An SPDX expression as copyright-format writes it ("MIT OR Apache-2.0" -> "MIT or Apache-2.0").
function dep5Licence(spdx) {
  return spdx.replace(/[()]/g, "").replace(/\s+OR\s+/g, " or ").replace(/\s+AND\s+/g, " and ");
}

const works = []; // {files, copyright: [..], licence, comment}
const extraTexts = new Map(); // licence id -> its text from the work itself

function addWork(work, ownText) {
  for (const id of work.licence.split(/ or | and /)) {
    if (!TEXTS[id] && !COMMON[id] && !extraTexts.has(id)) {
      if (!ownText) throw new Error(`no licence text for ${id} (${work.files})`);
      extraTexts.set(id, ownText);
    }
  }
  works.push(work);
}

function npmWorks() {
  const lock = JSON.parse(readFileSync(join(root, "package-lock.json"), "utf8"));
  // The bundle holds the runtime dependencies; the build also writes the CSS of Tailwind and
  // daisyUI and Vite's module-preload helper into it.
  const buildInjected = new Set(["tailwindcss", "daisyui", "vite"]);
  const names = Object.entries(lock.packages)
    .filter(([path]) => path.startsWith("node_modules/"))
    .map(([path, meta]) => [path.slice("node_modules/".length), meta])
    .filter(([name, meta]) => !name.includes("/node_modules/") && (!meta.dev || buildInjected.has(name)))
    .filter(([name]) => !name.startsWith("@types/") && name !== "csstype") // types, never bundled
    .map(([name]) => name)
    .sort();
  for (const name of names) {
    const dir = join(root, "node_modules", name);
    const meta = JSON.parse(readFileSync(join(dir, "package.json"), "utf8"));
    const spdx = typeof meta.license === "string" ? meta.license : meta.license?.type;
    if (!spdx) throw new Error(`npm package ${name} names no licence`);
    const text = licenceFile(dir);
    addWork(
      {
        files: `web bundle: ${name}`,
        copyright: holders(text, `the ${name} authors`),
        licence: dep5Licence(spdx),
        comment: `npm package ${name} ${meta.version}, compiled into the embedded web UI.`,
      },
      text,
    );
  }
  // Header-only, so compiled into the program.
  addWork({
    files: "nlohmann/json",
    copyright: ["2013-2022 Niels Lohmann <https://nlohmann.me>"],
    licence: "MIT",
    comment: "JSON for Modern C++ (Debian's nlohmann-json3-dev), compiled into the program.",
  });
}

function goWorks() {
  const info = execFileSync(go, ["version", "-m", binary], { encoding: "utf8" });
  const env = (name) => execFileSync(go, ["env", name], { encoding: "utf8" }).trim();
  const modcache = env("GOMODCACHE");
  const goroot = env("GOROOT");
  const goVersion = info.split("\n")[0].split(/\s+/).pop();
  const goText = licenceFile(goroot);
  addWork({
    files: "Go standard library and runtime",
    copyright: holders(goText, "The Go Authors"),
    licence: detectLicence(goText ?? "") ?? "BSD-3-Clause",
    comment: `${goVersion}, linked statically.`,
  });
  // Module paths are stored with capitals as "!" and the small letter.
  const escape = (p) => p.replace(/[A-Z]/g, (c) => "!" + c.toLowerCase());
  for (const line of info.split("\n")) {
    const f = line.trim().split(/\t/);
    if (f[0] !== "dep" && f[0] !== "=>") continue;
    const [, path, version] = f;
    const text = licenceFile(join(modcache, `${escape(path)}@${version}`));
    const licence = text && detectLicence(text);
    if (!licence) throw new Error(`Go module ${path} ${version}: licence not recognised`);
    addWork(
      {
        files: `Go module: ${path}`,
        copyright: holders(text, `the ${path} authors`),
        licence,
        comment: `${path} ${version}, linked statically.`,
      },
      text,
    );
    for (const [work, own] of otherWorks(join(modcache, `${escape(path)}@${version}`), path, version)) {
      addWork(work, own);
    }
  }
}

const indent = (text) =>
  text
    .trimEnd()
    .split("\n")
    .map((l) => (l.trim() === "" ? " ." : " " + l))
    .join("\n");

const field = (name, values) => `${name}: ${values[0]}` + values.slice(1).map((v) => `\n ${v}`).join("");

let upstream, ours;
if (kind === "app") {
  upstream = "zephion";
  ours = "Zephion Desktop: the program, its web UI, icons and artwork.";
  npmWorks();
} else if (kind === "backend") {
  if (!binary || !go) throw new Error("usage: gen-copyright.mjs backend OUT BINARY GO");
  upstream = "zephion-backend";
  ours = "The Zephion collections, API rules, hooks and the program around PocketBase.";
  goWorks();
} else {
  throw new Error("usage: gen-copyright.mjs app|backend OUT [BINARY GO]");
}

const paragraphs = [
  [
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
    `Upstream-Name: ${upstream}`,
    `Upstream-Contact: Zephion developers <desktop@zephion.gg>`,
    `Source: ${SOURCE}`,
  ].join("\n"),
  [`Files: *`, `Copyright: ${OURS}`, `License: MIT`, `Comment: ${ours}`].join("\n"),
];
for (const w of works) {
  // Files patterns cannot hold spaces; the work's name goes in the comment, the pattern
  // names where it sits in the source.
  const pattern = w.files
    .replace(/^web bundle: /, "node_modules/")
    .replace(/^Go module: /, "vendor/")
    .replace(/^Go standard library and runtime$/, "GOROOT/src")
    .replace(/^nlohmann\/json$/, "include/nlohmann");
  paragraphs.push(
    [`Files: ${pattern}/*`, field("Copyright", w.copyright), `License: ${w.licence}`, `Comment: ${w.comment}`].join(
      "\n",
    ),
  );
}
const used = new Set(works.flatMap((w) => w.licence.split(/ or | and /)));
used.add("MIT");
for (const id of [...used].sort()) {
  if (TEXTS[id]) {
    paragraphs.push(`License: ${id}\n${indent(TEXTS[id])}`);
  } else if (COMMON[id]) {
    paragraphs.push(
      `License: ${id}\n On Debian systems the full text of this licence is in\n /usr/share/common-licenses/${COMMON[id]}.`,
    );
  } else {
    paragraphs.push(`License: ${id}\n${indent(extraTexts.get(id))}`);
  }
}
writeFileSync(out, paragraphs.join("\n\n") + "\n");
