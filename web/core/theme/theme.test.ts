import { beforeEach, describe, expect, it, vi } from 'vitest'
import { freshPage } from '@/core/testing/setup'
import { useUiStore } from './ui-store'
import { useTheme } from './useTheme'

type Listener = (event: { matches: boolean }) => void
const media = { dark: false, coarse: false, coarseListeners: [] as Listener[] }

beforeEach(() => {
  freshPage()
  document.documentElement.classList.remove('dark')
  media.dark = false
  media.coarse = false
  media.coarseListeners = []
  vi.stubGlobal('matchMedia', (query: string) => ({
    matches: query.includes('dark') ? media.dark : media.coarse,
    addEventListener: (_: string, listener: Listener) => media.coarseListeners.push(listener),
  }))
})

const hasDarkClass = () => document.documentElement.classList.contains('dark')

describe('theme start', () => {
  it.each([
    // [stored, system prefers dark, dark after start, stored after start]
    ['dark', false, true, 'dark'],
    ['light', true, false, 'light'],
    [null, true, true, 'dark'],
    [null, false, false, 'light'],
    ['purple', true, true, 'dark'],
  ])('stored %s, system dark %s → dark %s', (stored, systemDark, dark, storedAfter) => {
    if (stored) localStorage.setItem('velkor-theme', stored)
    media.dark = systemDark
    const theme = useTheme()
    expect(theme.isDark.value).toBe(dark)
    expect(hasDarkClass()).toBe(dark)
    expect(localStorage.getItem('velkor-theme')).toBe(storedAfter)
  })

  it('toggle flips the class and the stored value', () => {
    localStorage.setItem('velkor-theme', 'light')
    const theme = useTheme()
    theme.toggle()
    expect([theme.isDark.value, hasDarkClass(), localStorage.getItem('velkor-theme')]).toEqual([
      true,
      true,
      'dark',
    ])
    theme.toggle()
    expect([theme.isDark.value, hasDarkClass(), localStorage.getItem('velkor-theme')]).toEqual([
      false,
      false,
      'light',
    ])
  })
})

describe('display mode start', () => {
  it.each([
    ['desktop', true, 'desktop'],
    ['tablet', false, 'tablet'],
    [null, true, 'kiosk'],
    [null, false, 'desktop'],
    ['big', false, 'desktop'],
    ['big', true, 'kiosk'],
  ])('stored %s, touch %s → %s', (stored, coarse, mode) => {
    if (stored) localStorage.setItem('velkor-display-mode', stored)
    media.coarse = coarse
    const ui = useUiStore()
    expect(ui.displayMode).toBe(mode)
    expect(ui.isTouchDevice).toBe(coarse)
  })

  it('switches to kiosk (unsaved) when the pointer becomes coarse', () => {
    localStorage.setItem('velkor-display-mode', 'desktop')
    const ui = useUiStore()
    media.coarseListeners.forEach((listener) => listener({ matches: true }))
    expect([ui.displayMode, ui.isTouchDevice]).toEqual(['kiosk', true])
    expect(localStorage.getItem('velkor-display-mode')).toBe('desktop')
  })

  it('setMode stores the mode', () => {
    const ui = useUiStore()
    ui.setMode('tablet')
    expect(localStorage.getItem('velkor-display-mode')).toBe('tablet')
  })
})
