import { type ChildProcess, spawn } from 'node:child_process'
import { mkdirSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { createInterface } from 'node:readline'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'

import { e2eConfig, Host, type Page, repoRoot, tempDir, waitUntil } from './support/host'

// The real client inside the real host, signed in to the development server: what a doctor
// prints at the desk and the billing desk prints reaches the native print commands, one line each.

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

async function signIn(page: Page, email: string): Promise<string> {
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
async function clickInRow(page: Page, rows: string, text: string, label: string): Promise<void> {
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

async function startHost(serverUrl: string): Promise<Host> {
  const dataHome = tempDir('velkor-print-host-')
  mkdirSync(join(dataHome, 'com.velkor.one'), { recursive: true })
  writeFileSync(
    join(dataHome, 'com.velkor.one', 'velkor-config.json'),
    JSON.stringify({ serverUrl }),
  )
  return Host.start({ executable: e2eConfig.clientTestHost, dataHome })
}

/** Registers a patient and starts a visit in the doctor's department, as reception would. */
async function startVisit(serverUrl: string, token: string, last: string): Promise<string> {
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

describe('printing from the client in the host', () => {
  let server: { child: ChildProcess; url: string }
  let host: Host
  let page: Page

  beforeAll(async () => {
    server = await startServer(tempDir('velkor-print-server-'))
    host = await startHost(server.url)
    page = await host.page()
  })
  afterAll(async () => {
    await host?.stop()
    server?.child.kill()
  })

  it('"Print Rx" on the desk writes one PRINT_PRESCRIPTION line with the lines prescribed', async () => {
    const token = await signIn(page, 'doctor@velkor.demo')
    const last = `Host${Date.now() % 100000}`
    await startVisit(server.url, token, last)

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

  it('prints an OPD receipt and an in-patient final bill through their native commands', async () => {
    await host.stop()
    host = await startHost(server.url)
    page = await host.page()
    const token = await signIn(page, 'admin@velkor.demo')
    const headers = { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' }
    const last = `Bill${Date.now() % 100000}`
    const visitId = await startVisit(server.url, token, last)
    const created = await fetch(`${server.url}/billing/invoices`, {
      method: 'POST',
      headers,
      body: JSON.stringify({
        visitId,
        items: [{ description: 'Consultation Fee', quantity: 1, unitPrice: 500 }],
        discountAmount: 0,
        taxAmount: 0,
      }),
    })
    expect(created.ok).toBe(true)
    // Paid at the counter (only a paid invoice has a receipt).
    const listed = (await (
      await fetch(`${server.url}/billing/invoices?search=${last}`, { headers })
    ).json()) as { data: { id: string }[] }
    const paid = await fetch(`${server.url}/billing/invoices/${listed.data[0]!.id}/pay`, {
      method: 'PATCH',
      headers,
      body: JSON.stringify({ paymentMethod: 'CASH' }),
    })
    expect(paid.ok).toBe(true)

    await click(page, 'button', 'Billing')
    await click(page, '[role="menuitem"]', 'OPD Billing')
    await clickInRow(page, '[data-testid="invoice-row"]', last, 'Print')
    const receipt = await waitUntil('the receipt', () =>
      host.stdout.find((l) => l.startsWith('PRINT_RECEIPT: ')),
    )
    expect(receipt).toContain(last)

    // The open account of an admitted demo patient (found by what it is, not by its number, which
    // carries the year), finalised (only a final bill prints), opened from the accounts list.
    const accounts = (await (await fetch(`${server.url}/zuruvav/billing`, { headers })).json()) as {
      invoices: { admission_id: string; status: string; admission?: { admission_number?: string } }[]
    }
    const account = accounts.invoices.find((a) => a.status === 'OPEN' && a.admission?.admission_number)
    expect(account).toBeDefined()
    const admissionId = account!.admission_id
    const admissionNumber = account!.admission!.admission_number!
    const finalised = await fetch(`${server.url}/zuruvav/billing/${admissionId}/finalize`, {
      method: 'POST',
      headers,
      body: JSON.stringify({ discount_amount: 0, tpa_amount: 0 }),
    })
    expect(finalised.ok).toBe(true)
    await click(page, 'button', 'Billing')
    await click(page, '[role="menuitem"]', 'IPD Billing')
    await clickInRow(page, '[data-testid="account-row"]', admissionNumber, 'View Account')
    await click(page, 'button', 'Print Detailed Invoice')
    const bill = await waitUntil('the final bill', () =>
      host.stdout.find((l) => l.startsWith('PRINT_IPD_FINAL_BILL: ')),
    )
    expect(bill).toBe(`PRINT_IPD_FINAL_BILL: admission_id=${admissionId}`)
    expect(host.stdout.filter((l) => l.startsWith('PRINT_'))).toHaveLength(2)
  })
})
