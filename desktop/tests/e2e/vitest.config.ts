import { fileURLToPath } from 'node:url'
import { defineConfig } from 'vitest/config'

// End-to-end tests of the real host executable; run under xvfb-run (see scripts/test.sh).
export default defineConfig({
  // The repository root, so that paths on the command line (reports) resolve as in scripts/test.sh.
  root: fileURLToPath(new URL('../../..', import.meta.url)),
  test: {
    include: ['desktop/tests/e2e/*.e2e.ts'],
    environment: 'node',
    setupFiles: ['desktop/tests/e2e/support/cleanup.ts'],
    // Each file starts its own host processes; one file at a time keeps the 2-core CI steady.
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
})
