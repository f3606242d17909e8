import { beforeEach, describe, expect, it, vi } from 'vitest'
import { navigateTo } from '@/core/modules/navigator'
import { setRouter } from '@/core/router/instance'
import { useTabsStore } from '@/core/tabs/app-tabs'
import { freshPage, storeSession } from '@/core/testing/setup'
import { handleShortcut, isTypingTarget } from './shortcuts'

vi.mock('@/core/modules/navigator', () => ({ navigateTo: vi.fn(async () => {}) }))
const installed = { all: true }
vi.mock('@/core/modules/registry', () => ({ hasModule: () => installed.all }))

const push = vi.fn(async () => {})
beforeEach(() => {
  freshPage()
  push.mockClear()
  installed.all = true
  vi.mocked(navigateTo).mockClear()
  setRouter({ push, currentRoute: { value: { path: '/reception' } } } as never)
  document.body.innerHTML = ''
})

function press(key: string, opts: { shift?: boolean; meta?: boolean; target?: HTMLElement } = {}) {
  const event = new KeyboardEvent('keydown', {
    key,
    ctrlKey: !opts.meta,
    metaKey: !!opts.meta,
    shiftKey: !!opts.shift,
    bubbles: true,
    cancelable: true,
  })
  Object.defineProperty(event, 'target', { value: opts.target ?? document.body })
  handleShortcut(event)
  return event
}

describe('shortcuts', () => {
  it.each([
    ['R', true, '/home', 'reception'],
    ['C', true, '/opd', 'ruzodoruzo'],
    ['I', true, '/ipd', 'zuruvav'],
    ['M', true, '/pharmacy', 'zirirave'],
    ['L', true, '/lab', 'zodoza'],
    ['b', false, '/ipd', 'zuruvav'],
  ])('Ctrl+%s (shift %s) goes to %s', (key, shift, path, module) => {
    const event = press(key, { shift })
    expect(push).toHaveBeenCalledWith(path)
    expect(useTabsStore().activeModule).toBe(module)
    expect(event.defaultPrevented).toBe(true)
  })

  it.each([
    ['q', false, ['opd', 'queue']],
    ['d', false, ['opd', 'dirirar']],
    ['g', false, ['pharmacy', 'dispense']],
    ['P', true, ['reception', 'register']],
  ])('Ctrl+%s opens a navigator target', (key, shift, args) => {
    press(key, { shift })
    expect(navigateTo).toHaveBeenCalledWith(...args)
  })

  it('Ctrl+P opens the application-wide patient search tab', () => {
    const event = press('p')
    expect(useTabsStore().tabs).toEqual([
      { id: 'reception.patients', label: 'Patient Search', path: '/patients/search' },
    ])
    expect(push).toHaveBeenCalledWith('/patients/search')
    expect(event.defaultPrevented).toBe(true)
  })

  it('Cmd works like Ctrl', () => {
    press('q', { meta: true })
    expect(navigateTo).toHaveBeenCalledWith('opd', 'queue')
  })

  it.each([
    ['ADMIN', true],
    ['NURSE', false],
  ])('Ctrl+Shift+A for %s navigates: %s (browser action suppressed either way)', (role, goes) => {
    storeSession('t', 'r', { role }) // read when the session store is first used
    const event = press('A', { shift: true })
    expect(push.mock.calls.length > 0).toBe(goes)
    expect(event.defaultPrevented).toBe(true)
  })

  it('leaves Ctrl+K to the palette and unknown keys to the browser', () => {
    expect(press('k').defaultPrevented).toBe(false)
    expect(press('s').defaultPrevented).toBe(false)
    expect(push).not.toHaveBeenCalled()
  })
})

it('keys of a module that is not installed do nothing, browser action still suppressed', () => {
  installed.all = false
  expect(press('q').defaultPrevented).toBe(true)
  expect(press('C', { shift: true }).defaultPrevented).toBe(true)
  expect(navigateTo).not.toHaveBeenCalled()
  expect(push).not.toHaveBeenCalled()
})

describe('typing in a field', () => {
  function field(html: string): HTMLElement {
    document.body.innerHTML = html
    return document.body.querySelector('[data-t]') as HTMLElement
  }

  it.each([
    ['text input', '<input data-t type="text">', true],
    ['search input', '<input data-t type="search">', true],
    ['text area', '<textarea data-t></textarea>', true],
    ['inside an editable area', '<div contenteditable="true"><p data-t>x</p></div>', true],
    ['checkbox', '<input data-t type="checkbox">', false],
    ['button', '<button data-t>b</button>', false],
  ])('%s counts as typing: %s', (_, html, typing) => {
    expect(isTypingTarget(field(html))).toBe(typing)
  })

  it('Ctrl+Q while typing does nothing', () => {
    const event = press('q', { target: field('<input data-t>') })
    expect(navigateTo).not.toHaveBeenCalled()
    expect(event.defaultPrevented).toBe(false)
  })
})
