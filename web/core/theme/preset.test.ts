import { readFileSync } from 'node:fs'
import { fileURLToPath } from 'node:url'
import { describe, expect, it } from 'vitest'
import { fullPreset } from './full-preset'
import { firstScreenComponents, VelkorPreset } from './preset'

// What the sign-in and setup screens draw, and the frame around them.
const firstScreenFiles = [
  '../layouts/AuthLayout.vue',
  '../components/VlWindowControls.vue',
  '../views/LoginView.vue',
  '../views/ServerSetupView.vue',
]

function toolkitImports(file: string): string[] {
  const source = readFileSync(fileURLToPath(new URL(file, import.meta.url)), 'utf8')
  return [...source.matchAll(/from 'primevue\/(\w+)'/g)].map((m) => m[1]!)
}

describe('start-up preset', () => {
  it.each(firstScreenFiles)('has the tokens of every toolkit component %s draws', (file) => {
    for (const component of toolkitImports(file)) {
      expect(Object.keys(firstScreenComponents), `${file}: ${component}`).toContain(component)
    }
  })

  it('is the full preset restricted to those components, so nothing drawn changes later', () => {
    const full = fullPreset() as typeof VelkorPreset & { components: Record<string, unknown> }
    expect(VelkorPreset.primitive).toEqual(full.primitive)
    expect(VelkorPreset.semantic).toEqual(full.semantic)
    for (const name of Object.keys(firstScreenComponents)) {
      expect(VelkorPreset.components?.[name as keyof typeof firstScreenComponents]).toEqual(
        full.components[name],
      )
    }
    expect(Object.keys(full.components).length).toBeGreaterThan(50)
  })
})
