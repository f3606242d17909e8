import { expect, type APIRequestContext, type Page } from '@playwright/test'

// Steps shared by the billing desk's browser tests.

/**
 * A stand-in desktop bridge that knows the server's address and records the print commands it
 * is asked for (window.__prints), so receipts print without a printer.
 */
export async function installPrintingHost(page: Page, serverUrl: string): Promise<void> {
  await page.addInitScript((url) => {
    const prints: { op: string; args: unknown }[] = []
    Object.assign(window, {
      __prints: prints,
      __VELKOR_HOST__: {
        invoke: (op: string, args?: { key?: string }) => {
          if (op === 'settings_get' && args?.key === 'serverUrl') return Promise.resolve(url)
          if (op.startsWith('print_')) prints.push({ op, args })
          return Promise.resolve(null)
        },
      },
    })
  }, serverUrl)
}

export async function printsOf(
  page: Page,
): Promise<{ op: string; args: Record<string, string> }[]> {
  return page.evaluate(
    () =>
      (window as unknown as { __prints: { op: string; args: Record<string, string> }[] }).__prints,
  )
}

/** Counts the browser's print dialogs instead of opening them. */
export async function recordWindowPrint(page: Page): Promise<void> {
  await page.addInitScript(() => {
    Object.assign(window, { __windowPrints: 0 })
    window.print = () => {
      ;(window as unknown as { __windowPrints: number }).__windowPrints++
    }
  })
}

export async function windowPrints(page: Page): Promise<number> {
  return page.evaluate(() => (window as unknown as { __windowPrints: number }).__windowPrints)
}

export async function openBillingScreen(page: Page, entry: string): Promise<void> {
  await page.getByRole('button', { name: 'Billing', exact: true }).click()
  await page.getByRole('menuitem', { name: entry }).click()
}

export async function apiCall<T>(
  request: APIRequestContext,
  base: string,
  token: string,
  method: 'get' | 'post',
  path: string,
  data?: unknown,
): Promise<T> {
  const res = await request[method](`${base}${path}`, {
    headers: { Authorization: `Bearer ${token}` },
    data,
  })
  expect(res.ok(), `${path}: ${await res.text()}`).toBe(true)
  return (await res.json()) as T
}
