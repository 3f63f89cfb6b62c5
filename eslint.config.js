// The web UI's layers, checked in `make test`: the client core and the language catalogue stay
// free of React and of the screens, and the screens reach the native host only through the
// core's guarded helpers.
import tseslint from "typescript-eslint";

const reactImports = ["react", "react-dom", "react-dom/*", "react/*", "motion", "motion/*", "lucide-react"];

export default tseslint.config(
  { ignores: ["web/dist/**", "node_modules/**"] },
  {
    files: ["web/src/**/*.{ts,tsx}"],
    languageOptions: { parser: tseslint.parser },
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
