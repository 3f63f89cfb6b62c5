// ESLint over the web UI (eslint.config.js: the core free of React and the screens, the
// screens off the raw host, no import cycles) and clang-format over the C++ sources. Prints the
// findings and writes DIR/lint.xml for the summary.
import { spawnSync } from "node:child_process";
import { readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { ESLint } from "eslint";

const dir = process.argv[2];
const eslint = new ESLint();
const results = await eslint.lintFiles(["web/src"]);
const formatter = await eslint.loadFormatter("stylish");
const text = await formatter.format(results);
const errors = results.reduce((n, r) => n + r.errorCount, 0);
if (text) console.log(text);

// Every C++ file the build formats (`make format`) must already be formatted.
function cppFiles(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return cppFiles(path);
    return /\.(cpp|h)$/.test(entry.name) ? [path] : [];
  });
}
const sources = ["src", "tests", "bench", "fuzz"].flatMap(cppFiles).sort();
const format = spawnSync("clang-format", ["--dry-run", "--Werror", ...sources], { encoding: "utf8" });
const formatText = format.error ? String(format.error) : format.stderr;
const formatFailed = format.status !== 0;
if (formatFailed) console.log(formatText);

const escape = (s) => s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
const failure = errors > 0 ? `<failure message="${errors} lint errors">${escape(text)}</failure>` : "";
if (dir) {
  writeFileSync(
    join(dir, "lint.xml"),
    `<?xml version="1.0"?>\n<testsuite name="lint" tests="2" failures="${(errors > 0 ? 1 : 0) + (formatFailed ? 1 : 0)}">` +
      `<testcase name="eslint web/src (${results.length} files)">${failure}</testcase>` +
      `<testcase name="clang-format (${sources.length} files)">` +
      (formatFailed ? `<failure message="files not formatted">${escape(formatText)}</failure>` : "") +
      `</testcase></testsuite>\n`,
  );
}
console.log(`eslint: ${results.length} files, ${errors} errors`);
console.log(`clang-format: ${sources.length} files, ${formatFailed ? "not formatted" : "formatted"}`);
process.exit(errors > 0 || formatFailed ? 1 : 0);
