import { type ChildProcess, spawn } from 'node:child_process'
import { mkdirSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { createInterface } from 'node:readline'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'

import { e2eConfig, Host, type Page, repoRoot, tempDir, waitUntil } from './support/host'

// The real client inside the real host, signed in to the development server: what a doctor
// prints from the consultation desk reaches the native print command, as one line.

function startServer(dataDir: string): Promise<{ child: ChildProcess; url: string }> {
  const child = spawn(
    join(repoRoot, 'build/server/velkor-devserver'),
    ['--host', '127.0.0.1', '--port', '0', '--data', dataDir, '--demo'],
    { stdio: ['ignore', 'pipe', 'inherit'] },
  )
  return new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`development server exited (${code})`)))
    createInterface({ input: child.stdout! }).on('line', (line) => {
      const match = /listening on (http:\/\/\S+)/.exec(line)
      if (match) resolve({ child, url: match[1].replace(/\/$/, '') })
    })
  })
}

// The page is driven through its DOM, as the engine offers no higher-level automation: controls
// are found by their accessible text and given the events a user's input would fire.
const FIND = `
  const visible = (el) => !!(el.offsetWidth || el.offsetHeight || el.getClientRects().length);
  const byText = (selector, text) => [...document.querySelectorAll(selector)]
    .find((el) => visible(el) && el.textContent.trim() === text);
  const byLabel = (label) => [...document.querySelectorAll('input, textarea')].find((el) =>
    visible(el) && (el.getAttribute('aria-label') === label ||
      [...(el.labels ?? [])].some((l) => l.textContent.trim() === label)));
`

async function click(page: Page, selector: string, text: string): Promise<void> {
  await waitUntil(`"${text}" to be clickable`, () =>
    page.evaluate<boolean>(`(() => { ${FIND}
      const el = byText(${JSON.stringify(selector)}, ${JSON.stringify(text)});
      if (!el || el.disabled) return false;
      // A menu item listens on its content element, not on the item itself.
      (el.querySelector('.p-menu-item-content, .p-menuitem-content') ?? el).click();
      return true;
    })()`),
  )
}

async function fill(page: Page, label: string, value: string): Promise<void> {
  await waitUntil(`the field "${label}"`, () =>
    page.evaluate<boolean>(`(() => { ${FIND}
      const el = byLabel(${JSON.stringify(label)});
      if (!el) return false;
      el.focus();
      el.value = ${JSON.stringify(value)};
      el.dispatchEvent(new Event('input', { bubbles: true }));
      return true;
    })()`),
  )
}

async function shows(page: Page, text: string): Promise<void> {
  await waitUntil(`"${text}" on the page`, () =>
    page.evaluate<boolean>(`document.body.innerText.includes(${JSON.stringify(text)})`),
  )
}

describe('printing from the client in the host', () => {
  let server: { child: ChildProcess; url: string }
  let host: Host
  let page: Page

  beforeAll(async () => {
    server = await startServer(tempDir('velkor-print-server-'))
    const dataHome = tempDir('velkor-print-host-')
    mkdirSync(join(dataHome, 'com.velkor.one'), { recursive: true })
    writeFileSync(
      join(dataHome, 'com.velkor.one', 'velkor-config.json'),
      JSON.stringify({ serverUrl: server.url }),
    )
    host = await Host.start({ executable: e2eConfig.clientTestHost, dataHome })
    page = await host.page()
  })
  afterAll(async () => {
    await host?.stop()
    server?.child.kill()
  })

  it('"Print Rx" on the desk writes one PRINT_PRESCRIPTION line with the lines prescribed', async () => {
    await fill(page, 'Email', 'doctor@velkor.demo')
    await fill(page, 'Password', process.env.VELKOR_DEMO_PASSWORD ?? 'Velkor@2026')
    await fill(page, 'Facility ID', 'velkor-demo')
    await click(page, 'button', 'Sign In')
    await waitUntil('the workspace', () =>
      page.evaluate<boolean>("location.pathname === '/reception'"),
    )

    // A patient waiting in the doctor's own department (the desk opens on it), registered and sent in as the reception desk would.
    const token = await page.evaluate<string>("localStorage.getItem('velkor_token')")
    const headers = { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' }
    const last = `Host${Date.now() % 100000}`
    const registered = await fetch(`${server.url}/registration/patients`, {
      method: 'POST',
      headers,
      body: JSON.stringify({ first_name: 'Gita', last_name: last, gender: 'Female' }),
    })
    expect(registered.status).toBe(201)
    const patientId = ((await registered.json()) as { data: { id: string } }).data.id
    const started = await fetch(`${server.url}/opd/visits`, {
      method: 'POST',
      headers,
      body: JSON.stringify({ patientId, departmentId: 'dept-general-medicine' }),
    })
    expect(started.ok).toBe(true)

    await click(page, 'button', 'RuzodoRuzo')
    await click(page, '[role="menuitem"]', 'DirIrar (Consultation)')
    await click(page, '[data-testid="desk-queue-row"] .name', `Gita ${last}`)
    await click(page, '[role="tab"]', 'Prescription')
    await fill(page, 'Search Formulary', 'crocin')
    await waitUntil('the formulary answer', () =>
      page.evaluate<boolean>(`(() => { ${FIND}
        const option = [...document.querySelectorAll('[role="option"]')]
          .find((el) => visible(el) && el.textContent.includes('Crocin'));
        if (!option) return false;
        option.click();
        return true;
      })()`),
    )
    await shows(page, 'Crocin')
    await click(page, 'button', 'Print Rx')

    const line = await waitUntil('the print command', () =>
      host.stdout.find((l) => l.startsWith('PRINT_PRESCRIPTION: ')),
    )
    expect(host.stdout.filter((l) => l.startsWith('PRINT_PRESCRIPTION: '))).toHaveLength(1)
    const payload = line.slice('PRINT_PRESCRIPTION: '.length)
    expect(payload).toContain(last)
    expect(payload).toContain('Crocin')
  })
})
