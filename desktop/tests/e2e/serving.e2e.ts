import { afterAll, beforeAll, describe, expect, it } from 'vitest'

import { Host, type Page, waitUntil } from './support/host'

describe('pages served from the embedded table', () => {
  let host: Host
  let page: Page

  beforeAll(async () => {
    host = await Host.start()
    page = await host.page()
  })
  afterAll(() => host.stop())

  it('opens the start page from the table with its inline scripts admitted by the policy', async () => {
    expect(await page.evaluate('location.href')).toBe('velkor://app/')
    expect(await page.evaluate('document.title')).toBe('Host fixture')
    expect(await page.evaluate('document.documentElement.dataset.inline')).toBe('ran')
    expect(await page.evaluate('window.nonceScriptRan === true')).toBe(true)
    expect(await page.evaluate('document.documentElement.dataset.module')).toBe('ran')
    const meta = await page.evaluate<string>(
      "document.head.firstElementChild.getAttribute('http-equiv') + '|' + document.head.firstElementChild.content",
    )
    expect(meta).toMatch(
      /^Content-Security-Policy\|default-src 'self' http: https:;.*script-src 'self' 'sha256-/,
    )
    // The nonce placeholder was replaced by a nonce the policy lists.
    const nonce = await page.evaluate<string>('document.scripts[1].nonce')
    expect(nonce).toMatch(/^[A-Za-z0-9+/=]{16,}$/)
    expect(meta).toContain(`'nonce-${nonce}'`)
  })

  it('blocks scripts the policy does not list', async () => {
    expect(await page.evaluate('window.unhashedInlineRan === undefined')).toBe(true)
    expect(await page.evaluate('window.evalRan')).toBe(false)
  })

  it('answers client routes and unknown paths with the single page, and modules as scripts', async () => {
    // fetch() is not offered for custom schemes by this engine; XMLHttpRequest is.
    const probe = (path: string) =>
      page.evaluate<{ status: number; type: string; title: string | undefined }>(`
        new Promise((resolve, reject) => {
          const xhr = new XMLHttpRequest();
          xhr.open('GET', ${JSON.stringify(path)});
          xhr.onload = () => resolve({ status: xhr.status, type: xhr.getResponseHeader('content-type'),
            title: (xhr.responseText.match(/<title>([^<]*)<\\/title>/) || [])[1] });
          xhr.onerror = () => reject(new Error('request failed'));
          xhr.send();
        })`)
    for (const path of ['/', '/login', '/reception?x=1', '/no/such/page', '/assets/missing.js']) {
      const answer = await probe(path)
      expect(answer, path).toMatchObject({ status: 200, title: 'Host fixture' })
      expect(answer.type, path).toMatch(/^text\/html/)
    }
    expect(await probe('/about')).toMatchObject({ title: 'About fixture' })
    const module = await probe('/assets/app-4f9c.js')
    expect(module.type).toMatch(/^text\/javascript/)
  })

  it('loads a client route directly in the window', async () => {
    await page.evaluate("location.assign('/reception?x=1')")
    await waitUntil('the route to load', () =>
      page.evaluate<boolean>(
        "location.pathname === '/reception' && location.search === '?x=1' && document.documentElement.dataset.module === 'ran'",
      ),
    )
    expect(await page.evaluate('document.title')).toBe('Host fixture')
  })
})
