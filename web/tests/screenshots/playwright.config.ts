import { fileURLToPath } from 'node:url'
import { defineConfig } from '@playwright/test'
import e2e from '../e2e/playwright.config'

// `make screenshots`: the README's pictures, taken with the browser suite's fixtures (the real
// client from build/web-local, a development server with demo data on a fresh data folder) and
// the same headless Debian chromium.
const repo = fileURLToPath(new URL('../../../', import.meta.url))

export default defineConfig({
  ...e2e,
  testDir: '.',
  testMatch: 'take-screenshots.ts',
  outputDir: `${repo}build/screenshot-results`,
  workers: 1,
  timeout: 60_000,
  use: { ...e2e.use, trace: 'off' },
})
