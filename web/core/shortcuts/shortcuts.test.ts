import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter, type Router } from 'vue-router'
import { defineModule } from '@/core/modules/define'
import { navigateTo } from '@/core/modules/navigator'
import { setModulesForTests } from '@/core/modules/registry'
import { setRouter } from '@/core/router/instance'
import { useTabsStore } from '@/core/tabs/app-tabs'
import { freshPage, storeSession } from '@/core/testing/setup'
import { handleShortcut, isTypingTarget, parseKeys, primarySave } from './shortcuts'

vi.mock('@/core/modules/navigator', async (original) => ({
  ...(await original<typeof import('@/core/modules/navigator')>()),
  navigateTo: vi.fn(async () => {}),
}))

const Page = { render: () => null }
const target = { tabId: 't', label: 't', component: async () => Page }
const MODULES = [
  defineModule({
    id: 'reception',
    targets: { register: target },
    shortcuts: [
      { keys: 'Ctrl+Shift+R', action: { to: '/home' } },
      { keys: 'Ctrl+Shift+P', action: { open: 'register' } },
      {
        keys: 'Ctrl+P',
        action: { appTab: { id: 'reception.patients', label: 'Patient Search', path: '/home' } },
      },
    ],
  }),
  defineModule({
    id: 'opd',
    menuId: 'ruzodoruzo',
    targets: { queue: target },
    shortcuts: [
      { keys: 'Ctrl+Shift+C', action: { to: '/opd' } },
      { keys: 'Ctrl+Q', action: { open: 'queue' } },
      // A screen of a module that is not installed: the key is not bound.
      { keys: 'Ctrl+G', action: { module: 'pharmacy', open: 'dispense' } },
    ],
  }),
  defineModule({
    id: 'admin',
    shortcuts: [{ keys: 'Ctrl+Shift+A', action: { to: '/admin/dashboard' }, roles: ['ADMIN'] }],
  }),
]

let router: Router
beforeEach(async () => {
  freshPage()
  vi.mocked(navigateTo).mockClear()
  setModulesForTests(MODULES)
  router = createRouter({
    history: createMemoryHistory(),
    routes: ['/', '/home', '/opd', '/admin/dashboard'].map((path) => ({ path, component: Page })),
  })
  setRouter(router)
  await router.push('/')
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
  const openPalette = vi.fn()
  handleShortcut(event, { openPalette })
  return { event, openPalette }
}

const settled = () => new Promise((resolve) => setTimeout(resolve, 0))

describe('shortcuts from the module descriptors', () => {
  it.each([
    ['R', '/home', 'reception'],
    ['C', '/opd', 'ruzodoruzo'],
  ])('Ctrl+Shift+%s goes to %s and makes %s the active module', async (key, path, active) => {
    useTabsStore().setActiveModule('other')
    const { event } = press(key, { shift: true })
    await settled()
    expect(router.currentRoute.value.path).toBe(path)
    expect(useTabsStore().activeModule).toBe(active)
    expect(event.defaultPrevented).toBe(true)
  })

  it.each([
    ['q', false, ['opd', 'queue']],
    ['P', true, ['reception', 'register']],
  ])('Ctrl+%s (shift %s) opens a navigator target', (key, shift, args) => {
    press(key, { shift })
    expect(navigateTo).toHaveBeenCalledWith(...args)
  })

  it('Ctrl+P opens an application-wide tab; Cmd works like Ctrl', async () => {
    press('p', { meta: true })
    await settled()
    expect(useTabsStore().tabs.map((t) => t.id)).toEqual(['reception.patients'])
    expect(router.currentRoute.value.path).toBe('/home')
  })

  it.each([
    ['ADMIN', '/admin/dashboard'],
    ['NURSE', '/'],
  ])(
    'Ctrl+Shift+A for %s lands on %s (browser action suppressed either way)',
    async (role, path) => {
      storeSession('t', 'r', { role })
      const { event } = press('A', { shift: true })
      await settled()
      expect(router.currentRoute.value.path).toBe(path)
      expect(event.defaultPrevented).toBe(true)
    },
  )

  it('leaves keys without an installed screen, and unknown keys, to the browser', () => {
    expect(press('g').event.defaultPrevented).toBe(false)
    expect(press('j').event.defaultPrevented).toBe(false)
    expect(navigateTo).not.toHaveBeenCalled()
  })

  it.each([
    ['Ctrl+Shift+R', { key: 'r', shift: true }],
    ['Ctrl+Q', { key: 'q', shift: false }],
  ])('reads %s', (text, combo) => {
    expect(parseKeys(text)).toEqual(combo)
  })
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

  it('Ctrl+Q while typing does nothing; Ctrl+K opens the palette even there', () => {
    const typing = field('<input data-t>')
    const q = press('q', { target: typing })
    expect(navigateTo).not.toHaveBeenCalled()
    expect(q.event.defaultPrevented).toBe(false)
    const k = press('k', { target: typing })
    expect(k.openPalette).toHaveBeenCalledOnce()
    expect(k.event.defaultPrevented).toBe(true)
    expect(press('K', { shift: true }).openPalette).not.toHaveBeenCalled()
  })

  it.each([
    ['a text field', '<input data-t>'],
    ['a text area', '<textarea data-t></textarea>'],
    ['an editable area', '<div contenteditable="true"><p data-t>x</p></div>'],
  ])('the Ctrl+Shift chords work from %s, plain keys stay with it', async (_, html) => {
    const typing = field(html)
    expect(press('q', { target: typing }).event.defaultPrevented).toBe(false)
    const chord = press('C', { shift: true, target: typing })
    await settled()
    expect(chord.event.defaultPrevented).toBe(true)
    expect(router.currentRoute.value.path).toBe('/opd')
    press('P', { shift: true, target: typing })
    expect(navigateTo).toHaveBeenCalledWith('reception', 'register')
  })
})

describe('the shortcut overlay keys', () => {
  function key(init: KeyboardEventInit, target: EventTarget = document.body) {
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init })
    Object.defineProperty(event, 'target', { value: target })
    const openShortcuts = vi.fn()
    handleShortcut(event, { openShortcuts })
    return { event, openShortcuts }
  }

  it.each([
    ['F1', { key: 'F1' }, true],
    ['Ctrl+/', { key: '/', code: 'Slash', ctrlKey: true }, true],
    ['Cmd+/', { key: '/', code: 'Slash', metaKey: true }, true],
    ['plain /', { key: '/', code: 'Slash' }, false],
    ['Ctrl+F1', { key: 'F1', ctrlKey: true }, false],
  ])('%s opens it: %s', (_, init, opens) => {
    const { event, openShortcuts } = key(init)
    expect(openShortcuts).toHaveBeenCalledTimes(opens ? 1 : 0)
    expect(event.defaultPrevented).toBe(opens)
  })

  it('opens it from inside a field, and types a plain slash there', () => {
    document.body.innerHTML = '<input data-t>'
    const input = document.body.querySelector('input') as HTMLInputElement
    expect(key({ key: 'F1' }, input).openShortcuts).toHaveBeenCalledOnce()
    expect(key({ key: '/' }, input).event.defaultPrevented).toBe(false)
  })
})

describe('Ctrl+S presses the one primary save', () => {
  // jsdom lays nothing out: an element counts as shown unless it is marked hidden here.
  beforeEach(() => {
    vi.spyOn(Element.prototype, 'getClientRects').mockImplementation(function (this: Element) {
      const hidden = this.closest('[data-hidden]') !== null
      return { length: hidden ? 0 : 1 } as DOMRectList
    })
  })

  function ctrlS(target: EventTarget) {
    const event = new KeyboardEvent('keydown', { key: 's', ctrlKey: true, cancelable: true })
    Object.defineProperty(event, 'target', { value: target })
    handleShortcut(event)
    return event
  }

  it.each([
    [
      'the visible tab, from inside a field',
      '<div data-hidden><button data-vl-save id="other">Save</button></div><form><input id="f"><button data-vl-save id="it">Register</button></form>',
      'it',
    ],
    [
      'the open dialog, not the screen behind it',
      '<button data-vl-save id="behind">Save</button><div role="dialog" aria-modal="true"><input id="f"><button data-vl-save id="it">Save</button></div>',
      'it',
    ],
    [
      'none when two are shown',
      '<button data-vl-save>A</button><button data-vl-save>B</button><input id="f">',
      null,
    ],
    [
      'none when it is disabled',
      '<button data-vl-save disabled id="x">A</button><input id="f">',
      null,
    ],
  ])('%s', (_, html, pressed) => {
    document.body.innerHTML = html
    const clicks: string[] = []
    document.body.addEventListener('click', (e) => clicks.push((e.target as HTMLElement).id))
    const event = ctrlS(document.getElementById('f') ?? document.body)
    expect(event.defaultPrevented).toBe(true)
    expect(clicks).toEqual(pressed ? [pressed] : [])
    if (pressed) expect(primarySave()?.id).toBe(pressed)
  })
})
