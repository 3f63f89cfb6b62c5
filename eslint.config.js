// The web UI's layers, checked in `make test`: the client core and the language catalogue stay
// free of React and of the screens, and the screens reach the native host only through the
// core's guarded helpers; no import cycles; a screen folder uses its own files and
// `screens/shared/` only (the shell composes the screens); hooks and accessibility rules.
import { readdirSync } from "node:fs";
import tseslint from "typescript-eslint";
import { createNodeResolver, importX } from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import jsxA11y from "eslint-plugin-jsx-a11y";

const screenFolders = readdirSync(new URL("./web/src/screens/", import.meta.url), { withFileTypes: true })
  .filter((entry) => entry.isDirectory() && entry.name !== "shell")
  .map((entry) => entry.name);

const reactImports = ["react", "react-dom", "react-dom/*", "react/*", "motion", "motion/*", "lucide-react"];

export default tseslint.config(
  { ignores: ["web/dist/**", "node_modules/**"] },
  {
    files: ["web/src/**/*.{ts,tsx}"],
    languageOptions: { parser: tseslint.parser, parserOptions: { ecmaFeatures: { jsx: true } } },
    plugins: { "import-x": importX },
    settings: {
      "import-x/extensions": [".ts", ".tsx", ".js"],
      "import-x/parsers": { "@typescript-eslint/parser": [".ts", ".tsx"] },
      "import-x/resolver-next": [createNodeResolver({ extensions: [".ts", ".tsx", ".js"] })],
    },
    rules: {
      "import-x/no-cycle": ["error", { ignoreExternal: true }],
      "import-x/no-restricted-paths": [
        "error",
        {
          zones: screenFolders.map((name) => ({
            target: `./web/src/screens/${name}`,
            from: "./web/src/screens",
            except: name === "shared" ? ["./shared"] : [`./${name}`, "./shared"],
            message: "A screen folder uses its own files and screens/shared only; the shell composes screens.",
          })),
        },
      ],
    },
  },
  {
    // Tests are not components: their `use...` helpers run at the top of a file.
    files: ["web/src/**/*.{ts,tsx}"],
    ignores: ["web/src/**/*.test.{ts,tsx}", "web/src/testing/**"],
    ...reactHooks.configs.flat.recommended,
  },
  {
    files: ["web/src/**/*.{ts,tsx}"],
    ignores: ["web/src/**/*.test.{ts,tsx}", "web/src/testing/**"],
    ...jsxA11y.flatConfigs.recommended,
  },
  {
    // Every finding fails the lint. A pointer-only surface whose keyboard path is Escape or a
    // real button says so where its rule is disabled, and a disable that no longer applies fails too.
    files: ["web/src/**/*.{ts,tsx}"],
    ignores: ["web/src/**/*.test.{ts,tsx}", "web/src/testing/**"],
    linterOptions: { reportUnusedDisableDirectives: "error" },
    rules: {
      "react-hooks/exhaustive-deps": "error",
      "react-hooks/refs": "error",
      "react-hooks/set-state-in-effect": "error",
      "react-hooks/globals": "error",
      "jsx-a11y/no-autofocus": "error",
      "jsx-a11y/click-events-have-key-events": "error",
      "jsx-a11y/no-static-element-interactions": "error",
      "jsx-a11y/no-noninteractive-element-interactions": "error",
    },
  },
  {
    // The language catalogue is plain data and functions too, so any layer may use it.
    files: ["web/src/core/**/*.ts", "web/src/i18n/**/*.ts"],
    ignores: ["web/src/core/**/*.test.ts", "web/src/i18n/**/*.test.ts"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          paths: reactImports.filter((p) => !p.includes("*")),
          patterns: [
            { group: reactImports.filter((p) => p.includes("*")), message: "The core and the catalogue are free of React." },
            { group: ["**/screens/**", "**/hooks/**"], message: "The core does not know the screens." },
          ],
        },
      ],
    },
  },
  {
    files: ["web/src/screens/**/*.{ts,tsx}"],
    ignores: ["web/src/screens/**/*.test.{ts,tsx}"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            {
              group: ["**/core/host"],
              importNames: ["hostBridge"],
              message: "Screens use the core's guarded host helpers, not the raw bridge.",
            },
          ],
        },
      ],
      "no-restricted-syntax": [
        "error",
        {
          selector: "Literal[value=/^plugin:/]",
          message: "Screens do not build shell calls; use the core's host helpers.",
        },
        {
          selector: "TemplateElement[value.raw=/^plugin:/]",
          message: "Screens do not build shell calls; use the core's host helpers.",
        },
        {
          selector: "MemberExpression[property.name='__ZEPHION_HOST__']",
          message: "Screens use the core's guarded host helpers, not the raw bridge.",
        },
      ],
    },
  },
);
