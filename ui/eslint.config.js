// The page's lint rules: the recommended JavaScript and TypeScript sets, the rules of hooks, and
// the direction of imports between the page's layers (lib, then i18n, then widgets, then the
// features, then the shell), so no lower layer comes to depend on a higher one.

import js from "@eslint/js";
import { defineConfig } from "eslint/config";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

// Everything of the page outside the given folders, as import patterns seen from one level down.
const pageFoldersExcept = (...allowed) => [
  {
    regex: `^\\.\\./(?!(?:${allowed.join("|")})(?:/|$))`,
    message: `This layer may import only from ${allowed.join(", ")}.`,
  },
];

export default defineConfig(
  { ignores: ["dist/", "node_modules/"] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    plugins: { "react-hooks": reactHooks },
    languageOptions: { globals: globals.browser },
    rules: {
      // The rules of hooks. The plugin's other rules check code for the React Compiler, which the
      // page does not use: it reads the clock and keeps latest values in refs during render on purpose.
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      // An argument or binding named with a leading underscore is unused on purpose.
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_", caughtErrors: "none" },
      ],
    },
  },
  {
    files: ["test-browser/**", "vite.config.ts", "eslint.config.js"],
    languageOptions: { globals: globals.node },
  },
  {
    files: ["src/lib/**"],
    ignores: ["src/lib/**/*.test.*"],
    rules: { "no-restricted-imports": ["error", { patterns: pageFoldersExcept("lib") }] },
  },
  {
    files: ["src/i18n/**"],
    ignores: ["src/i18n/**/*.test.*"],
    rules: { "no-restricted-imports": ["error", { patterns: pageFoldersExcept("i18n", "lib", "commands/types") }] },
  },
  {
    files: ["src/widgets/**"],
    ignores: ["src/widgets/**/*.test.*"],
    rules: { "no-restricted-imports": ["error", { patterns: pageFoldersExcept("widgets", "lib", "i18n") }] },
  },
  {
    // The features, their shared state and the bridge to the program sit below the shell.
    files: ["src/*/**"],
    ignores: ["src/shell/**", "src/lib/**", "src/i18n/**", "src/widgets/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        { patterns: [{ regex: "^(?:\\.\\./)+shell(?:/|$)", message: "Features do not import the shell." }] },
      ],
    },
  },
);
