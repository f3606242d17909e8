import { fileURLToPath, URL } from 'node:url'
import vue from '@vitejs/plugin-vue'
import { defineConfig } from 'vite'
import { firstScreen } from './build-tools/first-screen'
import { woff2Only } from './build-tools/woff2-only'

const webRoot = fileURLToPath(new URL('.', import.meta.url))

// The host's engine is Chromium 102: script and CSS are lowered to what it runs.
export default defineConfig({
  root: webRoot,
  envDir: webRoot,
  plugins: [
    vue(),
    woff2Only(['primeicons']),
    firstScreen(
      webRoot,
      ['core/layouts/AuthLayout.vue', 'core/views/LoginView.vue'],
      'core/views/ServerSetupView.vue',
    ),
  ],
  resolve: {
    alias: { '@': webRoot },
  },
  build: {
    target: 'chrome102',
    cssTarget: 'chrome102',
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    // The engine preloads modules itself; the polyfill would only weigh on the first screen.
    modulePreload: { polyfill: false },
    chunkSizeWarningLimit: 900,
  },
})
