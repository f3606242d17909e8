import { fileURLToPath } from 'node:url'
import { defineConfig } from '@playwright/test'

const repo = fileURLToPath(new URL('../../../', import.meta.url))
// One results folder per run: runs started at the same time must not clean each other's files.
process.env.VELKOR_E2E_RUN ??= `${Date.now()}-${process.pid}`

// A run at a chosen date (scripts/test.sh, VELKOR_TEST_TIME) gives the pages the moved time
// through Playwright's clock (fixtures.ts), in the facility's time zone.
const timezoneId = process.env.VELKOR_TEST_TIMEZONE || undefined

// Debian's chromium, no browser download. Each test file gets its own development server on a
// fresh data folder (see fixtures.ts), serving the client built with `npm run build:local`.
export default defineConfig({
  testDir: '.',
  testMatch: '*.e2e.ts',
  outputDir: `${repo}build/playwright-results/${process.env.VELKOR_E2E_RUN}`,
  timeout: 30_000,
  expect: { timeout: 10_000 },
  workers: 2,
  fullyParallel: false,
  retries: 0,
  reporter: 'list',
  use: {
    browserName: 'chromium',
    viewport: { width: 1280, height: 800 },
    trace: 'retain-on-failure',
    timezoneId,
    launchOptions: {
      executablePath: '/usr/bin/chromium',
      args: [
        '--no-sandbox',
        '--disable-gpu',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--no-first-run',
      ],
    },
  },
})
