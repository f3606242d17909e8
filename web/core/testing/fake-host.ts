import { vi } from 'vitest'

// A stand-in for the desktop host's page bridge: a settings store in memory plus chosen answers.

export interface FakeHost {
  invoke: ReturnType<typeof vi.fn>
  settings: Map<string, unknown>
  saved: number
}

export function installFakeHost(
  options: {
    serverUrl?: string | null
    failSettings?: boolean
    ops?: Record<string, (args?: Record<string, unknown>) => unknown>
  } = {},
): FakeHost {
  const settings = new Map<string, unknown>()
  if (options.serverUrl) settings.set('serverUrl', options.serverUrl)
  const fake: FakeHost = { settings, saved: 0, invoke: vi.fn() }
  fake.invoke.mockImplementation(async (op: string, args?: Record<string, unknown>) => {
    if (options.ops?.[op]) return options.ops[op](args)
    if (op.startsWith('settings_') && options.failSettings) throw new Error('settings unreadable')
    switch (op) {
      case 'settings_load':
        return null
      case 'settings_get':
        return settings.get(String(args?.key)) ?? null
      case 'settings_set':
        settings.set(String(args?.key), args?.value)
        return null
      case 'settings_save':
        fake.saved++
        return null
      default:
        throw new Error(`unexpected host call ${op}`)
    }
  })
  window.__VELKOR_HOST__ = { invoke: fake.invoke as (op: string) => Promise<unknown> }
  return fake
}

export function removeFakeHost(): void {
  delete window.__VELKOR_HOST__
}
