import type { Plugin } from 'vite'

// Every engine the client runs in (the host's Chromium 102, current browsers) takes WOFF2. An
// icon font's @font-face that also lists EOT, WOFF, TrueType and SVG makes the build ship those
// files too (183 kB Brotli of the icon font alone) though nothing ever fetches them: the style
// sheets of the given packages keep only their WOFF2 sources.

const FONT_SOURCE = /url\(([^)]*)\)\s*format\(\s*["']?([\w-]+)["']?\s*\)/g

/** The @font-face rules of `css` with their `src` reduced to the WOFF2 sources. */
export function keepWoff2(css: string): string {
  return css.replace(/@font-face\s*{[^}]*}/g, (rule) => {
    const woff2 = [...rule.matchAll(FONT_SOURCE)].filter((m) => m[2] === 'woff2')
    if (woff2.length === 0) return rule
    const src = woff2.map((m) => `url(${m[1]}) format("woff2")`).join(', ')
    return rule.replace(/(\s*src\s*:[^;]*;)+/, `\n    src: ${src};`)
  })
}

export function woff2Only(packages: string[]): Plugin {
  const matches = (id: string) =>
    id.endsWith('.css') && packages.some((name) => id.includes(`/node_modules/${name}/`))
  return {
    name: 'velkor-woff2-only',
    enforce: 'pre',
    transform(code, id) {
      const file = id.split('?')[0] ?? id
      return matches(file) ? { code: keepWoff2(code), map: null } : null
    },
  }
}
