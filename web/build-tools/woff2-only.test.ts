// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { keepWoff2 } from './woff2-only'

describe('keepWoff2', () => {
  it('keeps only the WOFF2 source of a font face and leaves the other rules', () => {
    const css = `@font-face {
    font-family: "icons";
    src: url("./fonts/icons.eot");
    src:
        url("./fonts/icons.eot?#iefix") format("embedded-opentype"),
        url("./fonts/icons.woff2") format("woff2"),
        url("./fonts/icons.woff") format("woff"),
        url("./fonts/icons.svg?#icons") format("svg");
    font-display: block;
}
.icon { font-family: "icons"; }`
    const out = keepWoff2(css)
    expect(out).toContain('src: url("./fonts/icons.woff2") format("woff2");')
    expect(out).not.toMatch(/eot|\.woff"|svg/)
    expect(out).toContain('font-display: block;')
    expect(out).toContain('.icon { font-family: "icons"; }')
  })

  it('leaves a font face without a WOFF2 source as it is', () => {
    const css = '@font-face { font-family: "x"; src: url("x.ttf") format("truetype"); }'
    expect(keepWoff2(css)).toBe(css)
  })
})
