// The host's engine is Chromium 102: it has neither light-dark() (Chromium 123) nor color-mix()
// (Chromium 111), and the toolkit's preset uses both in its design tokens. A custom property holding
// either is invalid where it is used, so colours would silently vanish. This rewrites a preset
// before it is installed: every light-dark(a, b) becomes a light and a dark colour-scheme token
// (the toolkit emits those under the ".dark" selector) and every color-mix(in srgb, X, transparent
// N%) becomes the equivalent rgba() colour.

type Tokens = { [key: string]: unknown }
type Scheme = 'light' | 'dark'

const isTokens = (value: unknown): value is Tokens =>
  value !== null && typeof value === 'object' && !Array.isArray(value)

/** Replaces each light-dark(a, b) in a value by a (light) or b (dark), nested ones included. */
export function pickScheme(value: string, scheme: Scheme): string {
  const start = value.indexOf('light-dark(')
  if (start < 0) return value
  let depth = 0
  let comma = -1
  let end = -1
  for (let i = start + 'light-dark'.length; i < value.length; i++) {
    const c = value[i]
    if (c === '(') depth++
    else if (c === ')' && --depth === 0) {
      end = i
      break
    } else if (c === ',' && depth === 1 && comma < 0) comma = i
  }
  if (end < 0 || comma < 0) return value
  const chosen =
    scheme === 'light'
      ? value.slice(start + 'light-dark('.length, comma)
      : value.slice(comma + 1, end)
  return (
    value.slice(0, start) +
    pickScheme(chosen.trim(), scheme) +
    pickScheme(value.slice(end + 1), scheme)
  )
}

function hexToRgba(hex: string, alpha: number): string | null {
  const match = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(hex.trim())
  if (!match) return null
  const digits = match[1]!.length === 3 ? [...match[1]!].map((d) => d + d).join('') : match[1]!
  const [r, g, b] = [0, 2, 4].map((i) => parseInt(digits.slice(i, i + 2), 16))
  return `rgba(${r}, ${g}, ${b}, ${Number(alpha.toFixed(3))})`
}

function lookup(tokens: unknown, path: string[]): unknown {
  let node = tokens
  for (const key of path) {
    if (!isTokens(node)) return undefined
    node = node[key]
  }
  return node
}

/** Resolves "{blue.500}" or "{surface.900}" to a hex colour for one scheme, or null. */
function resolveColour(preset: Tokens, expr: string, scheme: Scheme, depth = 0): string | null {
  const text = expr.trim()
  if (text.startsWith('#')) return text
  const ref = /^\{([\w.-]+)\}$/.exec(text)?.[1]
  if (!ref || depth > 10) return null
  const path = ref.split('.')
  const semantic = preset.semantic as Tokens | undefined
  const found = [
    lookup(semantic?.colorScheme, [scheme, ...path]),
    lookup(semantic, path),
    lookup(preset.primitive, path),
  ].find((v) => typeof v === 'string') as string | undefined
  return found === undefined
    ? null
    : resolveColour(preset, pickScheme(found, scheme), scheme, depth + 1)
}

const COLOR_MIX =
  /color-mix\(in srgb,\s*(\{[\w.-]+\}|#[0-9a-fA-F]{3,6}),\s*transparent\s+(\d+(?:\.\d+)?)%\)/g

function lowerColorMix(preset: Tokens, value: string, scheme: Scheme): string {
  return value.replace(COLOR_MIX, (whole, colour: string, percent: string) => {
    const hex = resolveColour(preset, colour, scheme)
    return (hex && hexToRgba(hex, 1 - Number(percent) / 100)) ?? whole
  })
}

function setPath(target: Tokens, path: string[], value: unknown): void {
  let node = target
  for (const key of path.slice(0, -1)) {
    if (!isTokens(node[key])) node[key] = {}
    node = node[key] as Tokens
  }
  node[path[path.length - 1]!] = value
}

/** Values that differ between the schemes move under colorScheme.light / colorScheme.dark. */
function splitSection(preset: Tokens, section: Tokens): Tokens {
  const { colorScheme, css, ...base } = section
  const out: Tokens = {}
  const schemes: Record<Scheme, Tokens> = { light: {}, dark: {} }

  const walk = (node: Tokens, path: string[], into: Tokens) => {
    for (const [key, value] of Object.entries(node)) {
      if (isTokens(value)) {
        into[key] = {}
        walk(value, [...path, key], into[key] as Tokens)
      } else if (typeof value === 'string' && /light-dark\(|color-mix\(/.test(value)) {
        const light = lowerColorMix(preset, pickScheme(value, 'light'), 'light')
        const dark = lowerColorMix(preset, pickScheme(value, 'dark'), 'dark')
        if (light === dark) into[key] = light
        else {
          setPath(schemes.light, [...path, key], light)
          setPath(schemes.dark, [...path, key], dark)
        }
      } else {
        into[key] = value
      }
    }
  }
  walk(base, [], out)

  const explicit = isTokens(colorScheme) ? colorScheme : {}
  const lowerScheme = (scheme: Scheme) => {
    const given = explicit[scheme]
    const merged: Tokens = structuredClone(schemes[scheme])
    const copy = (node: Tokens, path: string[]) => {
      for (const [key, value] of Object.entries(node)) {
        if (isTokens(value)) copy(value, [...path, key])
        else
          setPath(
            merged,
            [...path, key],
            typeof value === 'string'
              ? lowerColorMix(preset, pickScheme(value, scheme), scheme)
              : value,
          )
      }
    }
    if (isTokens(given)) copy(given, [])
    return merged
  }
  const light = lowerScheme('light')
  const dark = lowerScheme('dark')
  if (Object.keys(light).length || Object.keys(dark).length) out.colorScheme = { light, dark }
  if (css !== undefined) out.css = typeof css === 'string' ? splitCss(css) : css
  return out
}

/** Flat component CSS: light values in place, dark values in the same rules under ".dark". */
export function splitCss(css: string): string {
  if (!css.includes('light-dark(')) return css
  const darkRules = [...css.matchAll(/([^{}]+)\{([^{}]*)\}/g)]
    .filter((rule) => rule[2]!.includes('light-dark('))
    .map((rule) => {
      const selectors = rule[1]!
        .split(',')
        .map((s) => `:root.dark ${s.trim()}`)
        .join(', ')
      return `${selectors} {${pickScheme(rule[2]!, 'dark')}}`
    })
  return `${pickScheme(css, 'light')}\n${darkRules.join('\n')}`
}

/** The preset rewritten for engines without light-dark() and color-mix(). */
export function lowerColorFunctions<T extends object>(preset: T): T {
  const source = preset as unknown as Tokens
  const result: Tokens = { ...source }
  // Semantic first: component colours resolve against it.
  if (isTokens(source.semantic)) result.semantic = splitSection(source, source.semantic)
  for (const group of ['components', 'directives'] as const) {
    const sections = source[group]
    if (!isTokens(sections)) continue
    result[group] = Object.fromEntries(
      Object.entries(sections).map(([name, section]) => [
        name,
        isTokens(section) ? splitSection(result, section) : section,
      ]),
    )
  }
  return result as T
}
