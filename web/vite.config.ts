import { fileURLToPath, URL } from 'node:url'
import vue from '@vitejs/plugin-vue'
import { defineConfig } from 'vite'

const webRoot = fileURLToPath(new URL('.', import.meta.url))

// The host's engine is Chromium 102: script and CSS are lowered to what it runs.
export default defineConfig({
  root: webRoot,
  envDir: webRoot,
  plugins: [vue()],
  resolve: {
    alias: { '@': webRoot },
  },
  build: {
    target: 'chrome102',
    cssTarget: 'chrome102',
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 900,
  },
})
