// The page's lint rules: the recommended JavaScript and TypeScript sets, the rules of hooks, and
// the direction of imports between the page's layers (lib, then i18n, then widgets, then the
// features, then the shell), so no lower layer comes to depend on a higher one.

import js from "@eslint/js";
import { defineConfig } from "eslint/config";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

// The page's shared layers, which every feature may use.
const shared = ["lib", "i18n", "widgets", "commands", "stores"];

// The features. A feature imports none of the others: what two of them share lives in the
// shared layers, and features meet in the shell.
const features = [
  "boot",
  "call",
  "chat-info",
  "chat-list",
  "composer",
  "dialogs",
  "encryption",
  "fieldMenu",
  "folders",
  "look",
  "media-viewer",
  "palette",
  "search",
  "settings",
  "signin",
  "threads",
  "timeline",
  "update",
];

// An import that leaves the folder two levels up the file's own (src/ for a file at `depth`
// below it) for a folder not in `allowed`; "../.." past src/ (the golden files) is not one.
const leavingFor = (depth, allowed, message) => ({
  regex: `^(?:\\.\\./){${depth}}(?!\\.|(?:${allowed.join("|")})(?:/|$))`,
  message,
});

// One zone for the files of a folder at each depth below it.
function zone(folder, allowed, message, rule = "no-restricted-imports", extra = {}) {
  return [1, 2, 3].map((depth) => ({
    files: [`src/${folder}/${"*/".repeat(depth - 1)}*.{ts,tsx}`],
    ignores: [`src/${folder}/**/*.test.*`],
    rules: { [rule]: ["error", { patterns: [{ ...leavingFor(depth, allowed, message), ...extra }] }] },
  }));
}

const featureZones = features.flatMap((feature) =>
  zone(
    feature,
    [...shared, feature],
    `A feature imports only ${shared.join(", ")} and itself; features meet in the shell.`,
  ),
);

// The main window's start, run before the page's first render. It stands beside the shell but
// needs no feature: it restores the session through the bridge and the stores, and at sign-out
// resets what the stores keep, so it stays on the shared layers and the bridge.
const startupZone = zone(
  "startup",
  [...shared, "bridge", "startup"],
  `startup imports only ${shared.join(", ")}, the bridge and itself; what a feature keeps past sign-out lives in stores.`,
);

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
  // The layers under the features: lib needs nothing else of the page but the types of its
  // records and texts; i18n reads lib and the command types; widgets and stores build on the
  // layers below them.
  ...zone(
    "lib",
    ["lib"],
    "lib may import only lib, and types of i18n, stores and commands.",
    "@typescript-eslint/no-restricted-imports",
    {
      allowTypeImports: true,
    },
  ),
  ...zone("i18n", ["i18n", "lib", "commands/types"], "i18n may import only i18n, lib and the command types."),
  ...zone(
    "commands",
    ["commands", "bridge", "i18n", "lib"],
    "commands may import only commands, the bridge, i18n and lib, and the types of the records they answer.",
    "@typescript-eslint/no-restricted-imports",
    { allowTypeImports: true },
  ),
  ...zone("stores", ["stores", "commands", "i18n", "lib"], "stores may import only stores, commands, i18n and lib."),
  ...zone(
    "widgets",
    ["widgets", "stores", "commands", "i18n", "lib"],
    "widgets may import only the layers under them.",
  ),
  ...featureZones,
  ...startupZone,
);
