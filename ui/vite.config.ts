import { defineConfig } from "vitest/config";

// The page runs under a policy without inline scripts or styles, so nothing may be inlined.
export default defineConfig({
  build: {
    outDir: "dist",
    assetsDir: "assets",
    assetsInlineLimit: 0,
    emptyOutDir: true,
  },
  test: {
    include: ["src/**/*.test.ts", "src/**/*.test.tsx"],
    // Guards against a hung test, not limits on speed: a loaded machine runs these far slower.
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
});
