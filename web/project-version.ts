// The version is written once, in CMake's project(VERSION); the page's builds read it here.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

export function projectVersion(): string {
  const cmake = readFileSync(fileURLToPath(new URL("../CMakeLists.txt", import.meta.url)), "utf8");
  const match = /project\(\s*zephion\s+VERSION\s+(\d+\.\d+\.\d+)/.exec(cmake);
  if (!match) throw new Error("no project(zephion VERSION x.y.z) in CMakeLists.txt");
  return match[1]!;
}
