import { readFileSync } from 'node:fs'
import { resolve } from 'node:path'
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest'
import {
  installFailsafe,
  onUnhandledRejection,
  onWindowError,
  triggerCrashOverlay,
} from './crash-overlay'

// The overlay is plain page markup: these tests use the real index.html and its inline script.
const html = readFileSync(resolve(__dirname, '../../index.html'), 'utf8')
const body = /<body>([\s\S]*)<\/body>/.exec(html)![1]!
const inlineScript = /<script>([\s\S]*?)<\/script>/.exec(html)![1]!

const $ = (id: string) => document.getElementById(id)!

beforeAll(() => {
  // Wires the overlay buttons the way the page does, before any client code.
  new Function(inlineScript)()
})

beforeEach(() => {
  document.body.innerHTML = body
  delete window.__velkor_close
  vi.spyOn(console, 'error').mockImplementation(() => {})
  installFailsafe(async () => {})
})

describe('triggerCrashOverlay', () => {
  it('shows message and context and hides the application', () => {
    expect($('vl-crash-overlay').hidden).toBe(true)
    window.__velkor_triggerCrashOverlay!('Out of memory', 'main.js:12')
    expect($('vl-crash-overlay').hidden).toBe(false)
    expect($('vl-crash-msg').textContent).toBe('Out of memory')
    expect($('vl-crash-info').textContent).toBe('Context: main.js:12')
    expect($('vl-crash-info').hidden).toBe(false)
    expect($('app').style.visibility).toBe('hidden')
  })

  it('an empty message and no context show the default text and no context line', () => {
    triggerCrashOverlay('')
    expect($('vl-crash-msg').textContent).toBe(
      'An unknown error occurred. The application cannot continue.',
    )
    expect($('vl-crash-info').hidden).toBe(true)
  })

  it('a second call replaces the message and keeps the earlier context when none is given', () => {
    triggerCrashOverlay('first', 'a.js:1')
    triggerCrashOverlay('second')
    expect($('vl-crash-msg').textContent).toBe('second')
    expect($('vl-crash-info').textContent).toBe('Context: a.js:1')
  })

  it('does nothing without the overlay markup', () => {
    document.body.innerHTML = '<div id="app"></div>'
    expect(() => triggerCrashOverlay('x')).not.toThrow()
  })
})

describe('overlay buttons (no framework, no inline handlers)', () => {
  it('has no inline event-handler attributes', () => {
    expect(body).not.toMatch(/\son[a-z]+=/i)
  })

  it('"Close App" calls __velkor_close when defined, else closes the window', () => {
    const close = vi.fn()
    window.__velkor_close = close
    $('vl-crash-overlay')
      .querySelector<HTMLButtonElement>('[data-vl-crash-action="close"]')!
      .click()
    expect(close).toHaveBeenCalledOnce()

    delete window.__velkor_close
    const windowClose = vi.spyOn(window, 'close').mockImplementation(() => {})
    $('vl-crash-overlay')
      .querySelector<HTMLButtonElement>('[data-vl-crash-action="close"]')!
      .click()
    expect(windowClose).toHaveBeenCalledOnce()
  })
})

describe('global listeners', () => {
  function rejection(reason: unknown) {
    const event = new Event('unhandledrejection', { cancelable: true }) as PromiseRejectionEvent
    Object.defineProperty(event, 'reason', { value: reason })
    onUnhandledRejection(event)
    return event
  }

  it.each([
    ['an Error', new Error('boom'), 'boom'],
    ['a plain text', 'server gone', 'server gone'],
    ['an empty text', '', 'An unhandled Promise rejection occurred.'],
    ['no value', undefined, 'undefined'],
    ['an object with a message', { message: 'custom' }, 'custom'],
  ])('a rejection with %s shows "%s"', (_, reason, shown) => {
    const event = rejection(reason)
    expect($('vl-crash-overlay').hidden).toBe(false)
    expect($('vl-crash-msg').textContent).toBe(shown)
    expect($('vl-crash-info').hidden).toBe(true)
    expect(event.defaultPrevented).toBe(true)
    expect(console.error).toHaveBeenCalledWith('[Velkor Failsafe] Unhandled rejection:', reason)
  })

  it('a cancelled request (AbortError) shows nothing', () => {
    rejection(new DOMException('The operation was aborted.', 'AbortError'))
    expect($('vl-crash-overlay').hidden).toBe(true)
  })

  it('a window error shows its message with file and line as context', () => {
    const error = new Error('x is undefined')
    onWindowError(
      new ErrorEvent('error', { message: 'x is undefined', filename: 'app.js', lineno: 7, error }),
    )
    expect($('vl-crash-msg').textContent).toBe('x is undefined')
    expect($('vl-crash-info').textContent).toBe('Context: app.js:7')
    expect(console.error).toHaveBeenCalledWith('[Velkor Failsafe] Unhandled window error:', error)
  })

  it('a window error without a message uses the fallback text', () => {
    onWindowError(new ErrorEvent('error', { filename: 'a.js', lineno: 1 }))
    expect($('vl-crash-msg').textContent).toBe('An unexpected script error occurred.')
  })
})
