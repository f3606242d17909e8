import { readFileSync } from 'node:fs'
import { resolve } from 'node:path'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { installFakeHost, removeFakeHost } from '@/core/testing/fake-host'
import { freshPage } from '@/core/testing/setup'
import { getServerUrl, SETTINGS_FILE } from '@/core/server/server-url'

// The page's first script (index.html) asks the host for the stored server address while the
// client's code loads, and fetches the setup screen's files when there is none.
const page = readFileSync(resolve(__dirname, '../../index.html'), 'utf8')
const firstScript = /<script>([\s\S]*?)<\/script>/.exec(page)?.[1] ?? ''
const runFirstScript = () => new Function(firstScript)()

const SETUP_FILES = '/assets/ServerSetupView-x.js /assets/ServerSetupView-y.css'
const links = () =>
  [...document.head.querySelectorAll('link')].map((link) => [link.rel, link.getAttribute('href')])

beforeEach(() => {
  freshPage()
  document.head.innerHTML = `<meta name="velkor-setup-files" content="${SETUP_FILES}">`
})
afterEach(removeFakeHost)

describe('the page script inside the host', () => {
  it('asks for the address at once; the first read takes its answer', async () => {
    const host = installFakeHost({ serverUrl: 'http://10.0.0.5:3700' })
    runFirstScript()
    expect(host.invoke.mock.calls).toEqual([
      ['settings_load', { file: SETTINGS_FILE }],
      ['settings_get', { file: SETTINGS_FILE, key: 'serverUrl' }],
    ])
    expect(await getServerUrl()).toBe('http://10.0.0.5:3700')
    expect(host.invoke).toHaveBeenCalledTimes(2)
    expect(links()).toEqual([])
  })

  it('without a stored address fetches the setup screen’s files', async () => {
    installFakeHost({ serverUrl: null })
    runFirstScript()
    expect(await getServerUrl()).toBeNull()
    await vi.waitFor(() =>
      expect(links()).toEqual([
        ['modulepreload', '/assets/ServerSetupView-x.js'],
        ['stylesheet', '/assets/ServerSetupView-y.css'],
      ]),
    )
  })

  it('an unreadable store reaches the first read, and fetches nothing', async () => {
    installFakeHost({ failSettings: true })
    runFirstScript()
    await expect(getServerUrl()).rejects.toThrow('settings unreadable')
    expect(links()).toEqual([])
  })
})

it('in a browser the page script asks nothing', () => {
  runFirstScript()
  expect(window.__velkorServerUrlRead).toBeUndefined()
})
