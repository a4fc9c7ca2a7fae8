import { defineConfig } from "vitest/config";

// The page runs under a policy without inline scripts or styles, so nothing may be inlined.
export default defineConfig({
  build: {
    outDir: "dist",
    assetsDir: "assets",
    assetsInlineLimit: 0,
    // One style sheet for the whole page, as before the script was split: rules of equal weight
    // keep the order they are written in whichever part is loaded first.
    cssCodeSplit: false,
    emptyOutDir: true,
    // Escaped to ASCII: WebKit holds a script with any character past Latin-1 (the Arabic texts)
    // at two bytes a character, the whole main script with it; as ASCII at one, about 2 MiB less.
    rolldownOptions: { output: { charset: "ascii" } },
  },
  test: {
    include: ["src/**/*.test.ts", "src/**/*.test.tsx"],
    setupFiles: ["src/i18n/loadTables.setup.ts"],
    // Guards against a hung test, not limits on speed: a loaded machine runs these far slower.
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
});
