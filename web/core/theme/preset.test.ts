import { readFileSync } from 'node:fs'
import { fileURLToPath } from 'node:url'
import { describe, expect, it } from 'vitest'
import { VelkorPreset } from './preset'

// What the sign-in and setup screens draw, and the frame around them: they come before the
// toolkit is installed (startup/full-toolkit.ts), so none of them may use a toolkit component.
const firstScreenFiles = [
  '../layouts/AuthLayout.vue',
  '../components/VlWindowControls.vue',
  '../views/LoginView.vue',
  '../views/ServerSetupView.vue',
]

describe('start-up without the toolkit', () => {
  it.each(firstScreenFiles)('%s uses no toolkit component', (file) => {
    const source = readFileSync(fileURLToPath(new URL(file, import.meta.url)), 'utf8')
    expect(source).not.toMatch(/from 'primevue\//)
    expect(source).not.toMatch(/<(Button|InputText|Tag|Select|Dialog)\b/)
  })

  it('installs every component of the toolkit with the brand colours', () => {
    const preset = VelkorPreset as typeof VelkorPreset & { components: Record<string, unknown> }
    expect(Object.keys(preset.components).length).toBeGreaterThan(50)
    expect(preset.semantic?.primary).toMatchObject({ 500: '#1a4fa0' })
  })
})
