// @vitest-environment node
import { Theme } from '@primeuix/styled'
import { describe, expect, it } from 'vitest'
import { pickScheme, splitCss } from './lower-color-functions'
import { primeVueOptions, VelkorPreset } from './preset'

describe('pickScheme', () => {
  it.each([
    ['light-dark({slate.50}, {zinc.50})', '{slate.50}', '{zinc.50}'],
    ['0 0 0 1px light-dark(#fff, #000)', '0 0 0 1px #fff', '0 0 0 1px #000'],
    [
      'light-dark(color-mix(in srgb, {a.1}, transparent 5%), rgba(0,0,0,.3))',
      'color-mix(in srgb, {a.1}, transparent 5%)',
      'rgba(0,0,0,.3)',
    ],
    ['light-dark(a,b) light-dark(c,d)', 'a c', 'b d'],
    ['plain', 'plain', 'plain'],
  ])('%s', (value, light, dark) => {
    expect([pickScheme(value, 'light'), pickScheme(value, 'dark')]).toEqual([light, dark])
  })

  it('splits flat component CSS into light rules and ".dark" rules', () => {
    const css = '.mask { --bg: light-dark(rgba(255,255,255,0.5),rgba(0,0,0,0.3)); }'
    expect(splitCss(css)).toBe(
      '.mask { --bg: rgba(255,255,255,0.5); }\n:root.dark .mask { --bg: rgba(0,0,0,0.3); }',
    )
  })
})

describe('the installed preset on the host engine', () => {
  it('holds no light-dark() or color-mix() token', () => {
    const text = JSON.stringify(VelkorPreset)
    expect(text.match(/light-dark\(|color-mix\(/g) ?? []).toEqual([])
  })

  it('generates style sheets with light and ".dark" values and none of the two functions', () => {
    Theme.setTheme(primeVueOptions.theme)
    const sheets = [
      Theme.getCommonStyleSheet(),
      ...['button', 'datatable', 'message', 'toast', 'dialog', 'menu', 'inputtext', 'tag'].map(
        (name) => Theme.getStyleSheet(name),
      ),
    ].join('\n')
    expect(sheets.match(/light-dark\(|color-mix\(/g) ?? []).toEqual([])
    expect(sheets).toMatch(/:root\.dark|\.dark\s*\{|\.dark,/)
    // the dark highlight was color-mix(in srgb, {primary.400}, transparent 84%): brand 400 at 16 %
    expect(sheets).toContain('--p-highlight-background:rgba(110,163,247,0.16)')
  })
})
