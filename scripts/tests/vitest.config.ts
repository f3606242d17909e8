import { fileURLToPath } from 'node:url'
import { defineConfig } from 'vitest/config'

// Tests of the build and run commands on the real built tree; run under xvfb-run (scripts/test.sh).
export default defineConfig({
  root: fileURLToPath(new URL('../..', import.meta.url)),
  test: {
    include: ['scripts/tests/*.test.ts'],
    environment: 'node',
    // Both files start builds or servers of the same tree: one at a time.
    fileParallelism: false,
    testTimeout: 180_000,
    hookTimeout: 60_000,
  },
})
