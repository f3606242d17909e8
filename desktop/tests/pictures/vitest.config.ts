import { fileURLToPath } from 'node:url'
import { defineConfig } from 'vitest/config'

// Not a test suite: draws the pictures of the printed documents (scripts/print-pictures.sh).
export default defineConfig({
  root: fileURLToPath(new URL('../../..', import.meta.url)),
  test: {
    include: ['desktop/tests/pictures/*.pictures.ts'],
    environment: 'node',
    testTimeout: 120_000,
    hookTimeout: 60_000,
  },
})
