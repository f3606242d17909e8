// Code 128 (character set B) for sample labels: printable ASCII, start B, modulo-103 check
// symbol, stop. Bars are returned as module widths so any renderer can draw them.

/** Bar and space widths of every symbol value 0 to 106 (106 is the stop, with its final bar). */
// prettier-ignore
const PATTERNS = [
  '212222', '222122', '222221', '121223', '121322', '131222', '122213', '122312', '132212',
  '221213', '221312', '231212', '112232', '122132', '122231', '113222', '123122', '123221',
  '223211', '221132', '221231', '213212', '223112', '312131', '311222', '321122', '321221',
  '312212', '322112', '322211', '212123', '212321', '232121', '111323', '131123', '131321',
  '112313', '132113', '132311', '211313', '231113', '231311', '112133', '112331', '132131',
  '113123', '113321', '133121', '313121', '211331', '231131', '213113', '213311', '213131',
  '311123', '311321', '331121', '312113', '312311', '332111', '314111', '221411', '431111',
  '111224', '111422', '121124', '121421', '141122', '141221', '112214', '112412', '122114',
  '122411', '142112', '142211', '241211', '221114', '413111', '241112', '134111', '111242',
  '121142', '121241', '114212', '124112', '124211', '411212', '421112', '421211', '212141',
  '214121', '412121', '111143', '111341', '131141', '114113', '114311', '411113', '411311',
  '113141', '114131', '311141', '411131', '211412', '211214', '211232', '2331112',
] as const

const START_B = 104
const STOP = 106

export { PATTERNS as CODE128_PATTERNS }

/** The symbol values of `text`: start B, the characters, the check symbol, stop. */
export function code128Values(text: string): number[] {
  if (text === '') throw new Error('A barcode needs at least one character')
  const values = [START_B]
  for (const char of text) {
    const code = char.codePointAt(0) ?? 0
    if (code < 32 || code > 127) throw new Error(`"${char}" cannot be written in Code 128 B`)
    values.push(code - 32)
  }
  const check = values.reduce((sum, value, i) => sum + value * Math.max(i, 1), 0) % 103
  return [...values, check, STOP]
}

/** Alternating bar and space widths in modules, starting with a bar. */
export function code128Widths(text: string): number[] {
  return code128Values(text).flatMap((value) => [...PATTERNS[value]!].map(Number))
}

export interface BarcodeSvgOptions {
  /** Height of the bars in modules. */
  height?: number
  /** Quiet zone on each side in modules (at least 10 for reliable scanning). */
  quiet?: number
}

/** An SVG of the barcode in module units (scale it with CSS); black bars on white. */
export function code128Svg(text: string, options: BarcodeSvgOptions = {}): string {
  const height = options.height ?? 40
  const quiet = options.quiet ?? 10
  const widths = code128Widths(text)
  let x = quiet
  const bars: string[] = []
  widths.forEach((width, i) => {
    if (i % 2 === 0) bars.push(`M${x} 0h${width}v${height}h-${width}z`)
    x += width
  })
  const total = x + quiet
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${total} ${height}" ` +
    `preserveAspectRatio="none" shape-rendering="crispEdges" role="img" aria-label="Barcode">` +
    `<rect width="${total}" height="${height}" fill="#fff"/>` +
    `<path d="${bars.join('')}" fill="#000"/></svg>`
  )
}
