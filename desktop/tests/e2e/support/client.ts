// The real client inside the real host, signed in to the development server: the steps the
// client tests share. The page is driven through its DOM, as the engine offers no higher-level
// automation: controls are found by their accessible text and given the events a user's input
// would fire.
import { type ChildProcess, spawn } from 'node:child_process'
import { mkdirSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { createInterface } from 'node:readline'
import { expect } from 'vitest'

import { e2eConfig, Host, type Page, repoRoot, tempDir, waitUntil } from './host'

export function startServer(dataDir: string): Promise<{ child: ChildProcess; url: string }> {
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

export const FIND = `
  const visible = (el) => !!(el.offsetWidth || el.offsetHeight || el.getClientRects().length);
  const byText = (selector, text) => [...document.querySelectorAll(selector)]
    .find((el) => visible(el) && el.textContent.trim() === text);
  const byLabel = (label) => [...document.querySelectorAll('input, textarea')].find((el) =>
    visible(el) && (el.getAttribute('aria-label') === label ||
      [...(el.labels ?? [])].some((l) => l.textContent.trim() === label)));
`

export async function click(page: Page, selector: string, text: string): Promise<void> {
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

export async function fill(page: Page, label: string, value: string): Promise<void> {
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

export async function shows(page: Page, text: string): Promise<void> {
  await waitUntil(`"${text}" on the page`, () =>
    page.evaluate<boolean>(`document.body.innerText.includes(${JSON.stringify(text)})`),
  )
}

export async function signIn(page: Page, email: string): Promise<string> {
  await fill(page, 'Email', email)
  await fill(page, 'Password', process.env.VELKOR_DEMO_PASSWORD ?? 'Velkor@2026')
  await fill(page, 'Facility ID', 'velkor-demo')
  await click(page, 'button', 'Sign In')
  await waitUntil('the workspace', () =>
    page.evaluate<boolean>("location.pathname === '/reception'"),
  )
  return page.evaluate<string>("localStorage.getItem('velkor_token')")
}

/** Clicks the button `label` inside the first row (of `rows`) that shows `text`. */
export async function clickInRow(page: Page, rows: string, text: string, label: string): Promise<void> {
  await waitUntil(`"${label}" in the row of ${text}`, () =>
    page.evaluate<boolean>(`(() => {
      const row = [...document.querySelectorAll(${JSON.stringify(rows)})]
        .find((el) => el.textContent.includes(${JSON.stringify(text)}));
      const button = row && [...row.querySelectorAll('button')]
        .find((b) => b.textContent.trim() === ${JSON.stringify(label)} && !b.disabled);
      if (!button) return false;
      button.click();
      return true;
    })()`),
  )
}

export async function startHost(serverUrl: string, options: { env?: Record<string, string> } = {}): Promise<Host> {
  const dataHome = tempDir('velkor-print-host-')
  mkdirSync(join(dataHome, 'com.velkor.one'), { recursive: true })
  writeFileSync(
    join(dataHome, 'com.velkor.one', 'velkor-config.json'),
    JSON.stringify({ serverUrl }),
  )
  // HOME is the host's own, so documents saved without a printer land in its Downloads.
  return Host.start({
    executable: e2eConfig.clientTestHost,
    dataHome,
    env: { HOME: dataHome, ...options.env },
  })
}

/** Registers a patient and starts a visit in the doctor's department, as reception would. */
export async function startVisit(serverUrl: string, token: string, last: string): Promise<string> {
  const headers = { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' }
  const registered = await fetch(`${serverUrl}/registration/patients`, {
    method: 'POST',
    headers,
    body: JSON.stringify({ first_name: 'Gita', last_name: last, gender: 'Female' }),
  })
  expect(registered.status).toBe(201)
  const patientId = ((await registered.json()) as { data: { id: string } }).data.id
  const started = await fetch(`${serverUrl}/opd/visits`, {
    method: 'POST',
    headers,
    body: JSON.stringify({ patientId, departmentId: 'dept-general-medicine' }),
  })
  expect(started.ok).toBe(true)
  return ((await started.json()) as { visitId: string }).visitId
}
