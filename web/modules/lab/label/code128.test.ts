import { describe, expect, it } from 'vitest'
import { CODE128_PATTERNS, code128Svg, code128Values, code128Widths } from './code128'

describe('Code 128 B', () => {
  it('has 107 symbols of 11 modules each (the stop 13)', () => {
    expect(CODE128_PATTERNS).toHaveLength(107)
    CODE128_PATTERNS.forEach((pattern, value) => {
      const modules = [...pattern].reduce((sum, w) => sum + Number(w), 0)
      expect([value, modules]).toEqual([value, value === 106 ? 13 : 11])
    })
    expect(new Set(CODE128_PATTERNS).size).toBe(107)
  })

  it('adds the weighted modulo-103 check symbol', () => {
    // 104 + 48·1 + 42·2 + 42·3 + 17·4 + 18·5 + 19·6 + 35·7 = 879 = 8·103 + 55
    expect(code128Values('PJJ123C')).toEqual([104, 48, 42, 42, 17, 18, 19, 35, 55, 106])
    expect(code128Values('LAB0000001').at(-2)).toBe(
      (104 + [...'LAB0000001'].reduce((s, c, i) => s + (c.charCodeAt(0) - 32) * (i + 1), 0)) % 103,
    )
  })

  it('refuses what set B cannot carry', () => {
    expect(() => code128Values('')).toThrow()
    expect(() => code128Values('नमूना')).toThrow()
  })

  it('draws a bar for every odd width, inside quiet zones', () => {
    const widths = code128Widths('AB')
    const svg = code128Svg('AB', { quiet: 10 })
    expect(svg.match(/M\d+ 0h/g)).toHaveLength(Math.ceil(widths.length / 2))
    const total = widths.reduce((s, w) => s + w, 0) + 20
    expect(svg).toContain(`viewBox="0 0 ${total} 40"`)
  })
})
