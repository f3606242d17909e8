import { fileURLToPath, URL } from 'node:url'
import vue from '@vitejs/plugin-vue'
import { defineConfig } from 'vitest/config'

// Every unit test runs twice: in India and in a zone west of UTC, so a date computed in UTC
// instead of local time fails in one of them. Tests of pure logic declare
// `// @vitest-environment node` and skip the DOM set-up.
const ZONES = ['Asia/Kolkata', 'America/New_York']

export default defineConfig({
  plugins: [vue()],
  publicDir: 'web/public',
  resolve: {
    alias: { '@': fileURLToPath(new URL('./web', import.meta.url)) },
  },
  test: {
    environment: 'jsdom',
    include: ['web/**/*.test.ts'],
    restoreMocks: true,
    unstubGlobals: true,
    unstubEnvs: true,
    // Processes, not threads: the time zone is per process.
    pool: 'forks',
    projects: ZONES.map((zone) => ({
      extends: true,
      test: { name: zone, env: { TZ: zone } },
    })),
  },
})
