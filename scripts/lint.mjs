// ESLint over the web UI (eslint.config.js: the core free of React and the screens, the
// screens off the raw host). Prints the findings and writes DIR/lint.xml for the summary.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { ESLint } from "eslint";

const dir = process.argv[2];
const eslint = new ESLint();
const results = await eslint.lintFiles(["web/src"]);
const formatter = await eslint.loadFormatter("stylish");
const text = await formatter.format(results);
const errors = results.reduce((n, r) => n + r.errorCount, 0);
if (text) console.log(text);
const escape = (s) => s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
const failure = errors > 0 ? `<failure message="${errors} lint errors">${escape(text)}</failure>` : "";
if (dir) {
  writeFileSync(
    join(dir, "lint.xml"),
    `<?xml version="1.0"?>\n<testsuite name="lint" tests="1" failures="${errors > 0 ? 1 : 0}">` +
      `<testcase name="eslint web/src (${results.length} files)">${failure}</testcase></testsuite>\n`,
  );
}
console.log(`eslint: ${results.length} files, ${errors} errors`);
process.exit(errors > 0 ? 1 : 0);
