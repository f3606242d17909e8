import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { fakeFetch, TEST_BASE } from '@/core/testing/fake-fetch'
import { installFakeHost, removeFakeHost } from '@/core/testing/fake-host'
import { freshPage } from '@/core/testing/setup'
import { testServer } from './health'
import { getBaseUrl, getServerUrl, resetBaseUrl, setServerUrl } from './server-url'

beforeEach(() => {
  freshPage()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(removeFakeHost)

describe('server address store', () => {
  it.each([
    ['http://10.0.0.5:3700/', 'http://10.0.0.5:3700'],
    ['http://10.0.0.5:3700//', 'http://10.0.0.5:3700/'],
    ['https://hms.clinic.in', 'https://hms.clinic.in'],
  ])('stores %s as %s and writes the file', async (typed, stored) => {
    const host = installFakeHost()
    await setServerUrl(typed)
    expect(host.settings.get('serverUrl')).toBe(stored)
    expect(host.saved).toBe(1)
  })

  it('opens the settings file once for concurrent first uses', async () => {
    const host = installFakeHost({ serverUrl: 'http://a' })
    await Promise.all([getServerUrl(), getServerUrl(), setServerUrl('http://b')])
    expect(host.invoke.mock.calls.filter(([op]) => op === 'settings_load')).toHaveLength(1)
  })

  it('outside the host: no stored address, storing does nothing, the built-in default is used', async () => {
    expect(await getServerUrl()).toBeNull()
    await setServerUrl('http://x')
    expect(await getBaseUrl()).toBe(TEST_BASE)
  })

  it('falls back to the page origin when the build gives no default', async () => {
    vi.stubEnv('VITE_DEFAULT_SERVER_URL', '')
    expect(await getBaseUrl()).toBe(window.location.origin)
  })

  it('caches the base address until reset', async () => {
    installFakeHost({ serverUrl: 'http://first' })
    expect(await getBaseUrl()).toBe('http://first')
    await setServerUrl('http://second')
    expect(await getBaseUrl()).toBe('http://first')
    resetBaseUrl()
    expect(await getBaseUrl()).toBe('http://second')
  })

  it('asks the host once: later reads answer from what this page read or wrote', async () => {
    const host = installFakeHost({ serverUrl: 'http://a' })
    expect(await getServerUrl()).toBe('http://a')
    expect(await getServerUrl()).toBe('http://a')
    await setServerUrl('http://b/')
    expect(await getServerUrl()).toBe('http://b')
    expect(host.invoke.mock.calls.filter(([op]) => op === 'settings_get')).toHaveLength(1)
  })

  it('a read answered after a write does not bring back the old address', async () => {
    let answer: (value: string) => void = () => {}
    installFakeHost({
      serverUrl: 'http://a',
      ops: {
        settings_load: () => null,
        settings_get: () => new Promise<string>((resolve) => (answer = resolve)),
      },
    })
    const reading = getServerUrl()
    await setServerUrl('http://b')
    answer('http://a')
    expect(await reading).toBe('http://a')
    expect(await getServerUrl()).toBe('http://b')
  })

  it('a failed read is not kept: the next read asks again', async () => {
    let fail = true
    installFakeHost({
      ops: {
        settings_load: () => null,
        settings_get: () => {
          if (fail) throw new Error('busy')
          return 'http://a'
        },
      },
    })
    await expect(getServerUrl()).rejects.toThrow('busy')
    fail = false
    expect(await getServerUrl()).toBe('http://a')
  })

  it('an unreadable store gives the default for the page’s life, logged', async () => {
    installFakeHost({ failSettings: true })
    expect(await getBaseUrl()).toBe(TEST_BASE)
    expect(console.error).toHaveBeenCalledWith(
      '[Velkor] Could not read server URL from store during getBase:',
      expect.any(Error),
    )
  })
})

describe('connection test', () => {
  it.each([
    ['ok with no name', { body: { ok: true } }, { ok: true, facility: 'Velkor Server' }],
    [
      'status ok with name and city',
      { body: { status: 'ok', facility: { name: 'A', city: 'B' } } },
      { ok: true, facility: 'A, B' },
    ],
    [
      'facility name only',
      { body: { ok: true, facility: { name: 'A' } } },
      { ok: true, facility: 'A' },
    ],
    ['server name', { body: { status: 'ok', name: 'Box 7' } }, { ok: true, facility: 'Box 7' }],
    ['503', { status: 503, body: {} }, { ok: false, message: 'Server responded with HTTP 503' }],
    [
      'status down',
      { body: { status: 'down' } },
      {
        ok: false,
        message: 'Server responded but returned unexpected data. Is this an Velkor server?',
      },
    ],
  ])('%s', async (_, reply, expected) => {
    const { calls } = fakeFetch({ 'GET /health': reply })
    expect(await testServer(`${TEST_BASE}/`)).toEqual(expected)
    expect(calls[0]!.url).toBe(`${TEST_BASE}/health`)
    expect(calls[0]!.headers.get('Accept')).toBe('application/json')
    expect(calls[0]!.headers.get('Authorization')).toBeNull()
  })

  it('a body that is not JSON fails with the parser’s message', async () => {
    fakeFetch({ 'GET /health': { text: '<html>' } })
    const result = await testServer(TEST_BASE)
    expect(result.ok).toBe(false)
    expect(result.ok === false && result.message).toMatch(/JSON/)
  })

  it('a failure without text shows the unreachable message', async () => {
    vi.stubGlobal('fetch', vi.fn().mockRejectedValue(new TypeError('')))
    expect(await testServer(TEST_BASE)).toEqual({
      ok: false,
      message: 'Unable to reach the server. Check the URL and try again.',
    })
  })
})
