// Draws the bundle icons (executable, installer, taskbar) from the brand mark and writes them to
// desktop/icons: 32x32.png, 128x128.png, 128x128@2x.png (256 px), icon.ico and icon.icns.
// Run by hand when the artwork changes: node desktop/tools/make-icons.mjs
import { writeFileSync } from 'node:fs'
import { chromium } from '@playwright/test'

const mark = (size) => `<!doctype html><body style="margin:0;background:transparent">
<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 48 48">
  <rect x="1" y="1" width="46" height="46" rx="11" fill="#1a4fa0"/>
  <path d="M20 11h8v9h9v8h-9v9h-8v-9h-9v-8h9z" fill="#ffffff"/>
</svg></body>`

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
})
const page = await browser.newPage()
const png = {}
for (const size of [16, 32, 48, 128, 256, 512]) {
  await page.setViewportSize({ width: size, height: size })
  await page.setContent(mark(size))
  png[size] = await page.locator('svg').screenshot({ omitBackground: true })
}
await browser.close()

const out = new URL('../icons/', import.meta.url)
writeFileSync(new URL('32x32.png', out), png[32])
writeFileSync(new URL('128x128.png', out), png[128])
writeFileSync(new URL('128x128@2x.png', out), png[256])

// ICO with PNG-compressed entries.
const icoSizes = [16, 32, 48, 256]
const header = Buffer.alloc(6 + 16 * icoSizes.length)
header.writeUInt16LE(0, 0)
header.writeUInt16LE(1, 2)
header.writeUInt16LE(icoSizes.length, 4)
let offset = header.length
icoSizes.forEach((size, i) => {
  const at = 6 + 16 * i
  header.writeUInt8(size >= 256 ? 0 : size, at)
  header.writeUInt8(size >= 256 ? 0 : size, at + 1)
  header.writeUInt16LE(1, at + 4)
  header.writeUInt16LE(32, at + 6)
  header.writeUInt32LE(png[size].length, at + 8)
  header.writeUInt32LE(offset, at + 12)
  offset += png[size].length
})
writeFileSync(new URL('icon.ico', out), Buffer.concat([header, ...icoSizes.map((s) => png[s])]))

// ICNS with PNG entries: icp4 16, icp5 32, ic07 128, ic08 256, ic09 512.
const icnsTypes = [['icp4', 16], ['icp5', 32], ['ic07', 128], ['ic08', 256], ['ic09', 512]]
const chunks = icnsTypes.map(([type, size]) => {
  const head = Buffer.alloc(8)
  head.write(type, 0, 'ascii')
  head.writeUInt32BE(8 + png[size].length, 4)
  return Buffer.concat([head, png[size]])
})
const icnsHead = Buffer.alloc(8)
icnsHead.write('icns', 0, 'ascii')
icnsHead.writeUInt32BE(8 + chunks.reduce((n, c) => n + c.length, 0), 4)
writeFileSync(new URL('icon.icns', out), Buffer.concat([icnsHead, ...chunks]))
