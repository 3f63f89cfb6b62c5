// Adds up the suites' reports in test-results/ and prints the closing line.
// A suite that exited non-zero without reporting a failure counts as one failure. A suite run
// file by file (scripts/run-e2e.sh) reports in DIR/<suite>/: <file>.json and <file>.rc each,
// and a file that failed without reporting a failure counts as one.
import { readFileSync, readdirSync, existsSync } from "node:fs";
import { join } from "node:path";

const dir = process.argv[2];
const suites = readFileSync(join(dir, "suites.txt"), "utf8")
  .trim()
  .split("\n")
  .filter(Boolean)
  .map((line) => {
    const [name, rc] = line.split(" ");
    return { name, rc: Number(rc) };
  });

function countJunit(file) {
  const xml = readFileSync(file, "utf8");
  const cases = xml.match(/<testcase\b[^>]*?(\/>|>[\s\S]*?<\/testcase>)/g) ?? [];
  let passed = 0, failed = 0, skipped = 0;
  for (const c of cases) {
    if (/<failure\b|<error\b/.test(c) || /status="fail"/.test(c)) failed++;
    else if (/<skipped\b/.test(c) || /status="(notrun|disabled)"/.test(c)) skipped++;
    else passed++;
  }
  return { passed, failed, skipped };
}

function countVitest(file) {
  const report = JSON.parse(readFileSync(file, "utf8"));
  return {
    passed: report.numPassedTests ?? 0,
    failed: report.numFailedTests ?? 0,
    skipped: (report.numPendingTests ?? 0) + (report.numTodoTests ?? 0),
  };
}

function countFiles(folder) {
  const total = { passed: 0, failed: 0, skipped: 0 };
  for (const entry of readdirSync(folder).filter((n) => n.endsWith(".rc"))) {
    const base = join(folder, entry.slice(0, -".rc".length));
    const rc = Number(readFileSync(`${base}.rc`, "utf8").trim());
    const counts = existsSync(`${base}.json`) ? countVitest(`${base}.json`) : { passed: 0, failed: 0, skipped: 0 };
    if (rc !== 0 && counts.failed === 0) counts.failed = 1;
    total.passed += counts.passed;
    total.failed += counts.failed;
    total.skipped += counts.skipped;
  }
  return total;
}

let passed = 0, failed = 0, skipped = 0;
for (const { name, rc } of suites) {
  const xml = join(dir, `${name}.xml`);
  const json = join(dir, `${name}.json`);
  const folder = join(dir, name);
  let counts = { passed: 0, failed: 0, skipped: 0 };
  if (existsSync(xml)) counts = countJunit(xml);
  else if (existsSync(json)) counts = countVitest(json);
  else if (existsSync(folder)) counts = countFiles(folder);
  if (rc !== 0 && counts.failed === 0) counts.failed = 1;
  console.log(`suite ${name} (${counts.passed} passed / ${counts.failed} failed / ${counts.skipped} skipped${rc !== 0 ? `, exit ${rc}` : ""})`);
  passed += counts.passed;
  failed += counts.failed;
  skipped += counts.skipped;
}
console.log(`${passed} passed, ${failed} failed, ${skipped} skipped`);
process.exit(failed === 0 ? 0 : 1);
