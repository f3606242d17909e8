import pluginVue from 'eslint-plugin-vue'
import { defineConfigWithVueTs, vueTsConfigs } from '@vue/eslint-config-typescript'
import skipFormatting from 'eslint-config-prettier'
import globals from 'globals'
import moduleBoundaries from './web/build-tools/lint/module-boundaries.js'

export default defineConfigWithVueTs(
  {
    ignores: ['**/dist/**', 'build/**', 'node_modules/**', 'playwright-report/**', 'test-results/**'],
  },
  pluginVue.configs['flat/recommended'],
  vueTsConfigs.recommended,
  {
    files: ['web/**/*.{ts,vue}'],
    languageOptions: { globals: { ...globals.browser } },
    rules: {
      'vue/block-order': ['error', { order: ['script', 'template', 'style'] }],
      'vue/multi-word-component-names': 'off',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
    },
  },
  {
    // Modules use each other only through their public files; core uses no module.
    files: ['web/core/**/*.{ts,vue}', 'web/modules/**/*.{ts,vue}'],
    plugins: { velkor: { rules: { 'module-boundaries': moduleBoundaries } } },
    rules: { 'velkor/module-boundaries': 'error' },
  },
  {
    files: ['web/**/*.test.ts'],
    rules: { 'vue/one-component-per-file': 'off', 'vue/require-prop-types': 'off' },
  },
  {
    files: ['*.config.{js,ts}', 'scripts/**/*.{js,mjs}', 'web/tests/e2e/**/*.ts', 'desktop/**/*.{js,mjs,ts}'],
    languageOptions: { globals: { ...globals.node } },
  },
  skipFormatting,
)
