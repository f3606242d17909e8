import { brotliCompressSync, gzipSync } from 'node:zlib'
import { expect, signIn, test } from './fixtures'

// What the sign-in screen loads: only the start-up code and its own screen, never a module's.
// The figures (compressed sizes, time to a usable form) are printed and attached, not asserted.

test('the sign-in screen loads no module or frame code; its size is reported', async ({
  page,
}, testInfo) => {
  const files: { name: string; type: string; bytes: Buffer }[] = []
  page.on('response', async (response) => {
    const type = response.request().resourceType()
    if (type !== 'script' && type !== 'stylesheet' && type !== 'font') return
    files.push({ name: new URL(response.url()).pathname, type, bytes: await response.body() })
  })
  await page.goto('/login')
  await expect(page.getByRole('button', { name: 'Sign In' })).toBeVisible()
  const readyMs = await page.evaluate(() => performance.now())
  await page.waitForLoadState('networkidle')

  // The sign-in screen itself is part of the entry script.
  const names = files.map((f) => f.name)
  expect(names.some((n) => /\/assets\/index-[^/]+\.js$/.test(n))).toBe(true)
  expect(
    names.filter((n) => /AppLayout|ModuleWorkspace|VlDataTable|Reception|Patient/.test(n)),
  ).toEqual([])

  const sum = (type: string, pack: (b: Buffer) => Buffer) =>
    files.filter((f) => f.type === type).reduce((total, f) => total + pack(f.bytes).length, 0)
  const kb = (n: number) => `${(n / 1024).toFixed(1)} KiB`
  const figures = {
    files: files.length,
    scriptRaw: kb(sum('script', (b) => b)),
    scriptGzip: kb(sum('script', (b) => gzipSync(b, { level: 9 }))),
    scriptBrotli: kb(sum('script', (b) => brotliCompressSync(b))),
    styleGzip: kb(sum('stylesheet', (b) => gzipSync(b, { level: 9 }))),
    styleBrotli: kb(sum('stylesheet', (b) => brotliCompressSync(b))),
    fontsRaw: kb(sum('font', (b) => b)),
    formUsableAfterMs: Math.round(readyMs),
  }
  console.log('sign-in screen:', JSON.stringify(figures))
  testInfo.annotations.push({ type: 'sign-in load', description: JSON.stringify(figures) })
})

test('the styles the application frame installs avoid light-dark() and color-mix() (the host engine lacks both)', async ({
  page,
}) => {
  await signIn(page, 'admin')
  await page.getByRole('button', { name: 'Command Palette' }).click()
  await expect(page.getByPlaceholder('Search modules, actions...')).toBeVisible()
  const css = await page.evaluate(() =>
    [...document.styleSheets]
      .flatMap((sheet) => [...sheet.cssRules].map((rule) => rule.cssText))
      .concat([...document.querySelectorAll('style')].map((s) => s.textContent ?? ''))
      .join('\n'),
  )
  expect(css.length).toBeGreaterThan(10_000)
  expect(css.match(/light-dark\(|color-mix\(/g) ?? []).toEqual([])
})
