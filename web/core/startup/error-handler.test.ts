import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createApp, defineComponent } from 'vue'
import { componentErrorHandler, UNKNOWN_LOCATION } from './error-handler'
import { loadPage } from './page'

vi.mock('./page', () => ({ loadPage: vi.fn() }))

beforeEach(() => {
  vi.mocked(loadPage).mockReset()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})

describe('component error handler', () => {
  it('a render error loads /error with its message and the location as code, each encoded once', () => {
    const Broken = defineComponent({
      setup() {
        throw new Error('Bed map & census: 50% failed')
      },
    })
    const app = createApp(Broken)
    app.config.errorHandler = componentErrorHandler
    app.mount(document.createElement('div'))
    expect(loadPage).toHaveBeenCalledOnce()
    const url = new URL(vi.mocked(loadPage).mock.calls[0]![0], 'http://x')
    expect(url.pathname).toBe('/error')
    expect(url.searchParams.get('msg')).toBe('Bed map & census: 50% failed')
    expect(url.searchParams.get('code')).toBeTruthy()
  })

  it.each([
    [
      'an error object',
      new Error('boom'),
      'render function',
      '/error?msg=boom&code=render%20function',
    ],
    ['a thrown text', 'plain', '', `/error?msg=plain&code=${UNKNOWN_LOCATION}`],
  ])('%s', (_, error, info, expected) => {
    componentErrorHandler(error, null, info)
    expect(loadPage).toHaveBeenCalledWith(expected)
  })

  it('shows the crash overlay only when the navigation itself throws', () => {
    vi.mocked(loadPage).mockImplementation(() => {
      throw new Error('navigation blocked')
    })
    const overlay = vi.fn()
    window.__velkor_triggerCrashOverlay = overlay
    componentErrorHandler(new Error('boom'), null, 'setup function')
    expect(overlay).toHaveBeenCalledWith('boom', 'setup function')
  })
})
