import { type ChildProcess, execFileSync } from 'node:child_process'
import { readFileSync, rmSync } from 'node:fs'
import { join } from 'node:path'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'

import { barcodesOf, cupsPdfOf, PDF_QUEUE, startCupsPdf } from './support/cups'
import { type Host, type Page, tempDir, waitUntil } from './support/host'
import {
  click,
  clickInRow,
  fill,
  FIND,
  shows,
  signIn,
  startHost,
  startServer,
  startVisit,
} from './support/client'

// The real client inside the real host, signed in to the development server: what a doctor
// prints at the desk and the billing desk prints reaches the native print commands, one line each.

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
      invoices: {
        admission_id: string
        status: string
        admission?: { admission_number?: string; patient?: { mrn?: string } }
      }[]
    }
    const account = accounts.invoices.find(
      (a) => a.status === 'OPEN' && a.admission?.admission_number,
    )
    expect(account).toBeDefined()
    const admissionId = account!.admission_id
    const admissionNumber = account!.admission!.admission_number!
    const finalised = await fetch(`${server.url}/zuruvav/billing/${admissionId}/finalize`, {
      method: 'POST',
      headers,
      body: JSON.stringify({ discount_amount: 0, tpa_amount: 0 }),
    })
    expect(finalised.ok, await finalised.clone().text()).toBe(true)
    await click(page, 'button', 'Billing')
    await click(page, '[role="menuitem"]', 'IPD Billing')
    await clickInRow(page, '[data-testid="account-row"]', admissionNumber, 'View Account')
    await click(page, 'button', 'Print Detailed Invoice')
    const bill = await waitUntil('the final bill', () =>
      host.stdout.find((l) => l.startsWith('PRINT_IPD_FINAL_BILL: ')),
    )
    expect(bill).toBe(`PRINT_IPD_FINAL_BILL: admission_id=${admissionId}`)
    // No printer is chosen: the whole account's bill is a named PDF in Downloads, and the notice
    // says so.
    const pdf = join(host.dataHome, 'Downloads', `Final Bill ${admissionNumber}.pdf`)
    await host.waitForStderr(`saved ${pdf}`)
    const text = execFileSync('pdftotext', [pdf, '-'], { encoding: 'utf8' })
    expect(text).toContain('IPD Final Bill')
    expect(text).toContain(admissionNumber)
    await shows(page, `saved as Final Bill ${admissionNumber}.pdf in Downloads`)

    // The census the account opened in prints the patient's wristband, whose barcode scans.
    const mrn = account!.admission!.patient!.mrn!
    await click(page, 'button', 'Print Wristband')
    const band = join(host.dataHome, 'Downloads', `Wristband ${mrn}.pdf`)
    await host.waitForStderr(`saved ${band}`)
    expect(barcodesOf(band, tempDir('velkor-band-'))).toEqual([mrn])
    expect(execFileSync('pdftotext', [band, '-'], { encoding: 'utf8' })).toContain(admissionNumber)
    // Receipt, final bill and wristband, one line each.
    expect(host.stdout.filter((l) => l.startsWith('PRINT_'))).toHaveLength(3)
    expect(host.stdout.find((l) => l.startsWith('PRINT_WRISTBAND: '))).toContain(mrn)
  })
  it('Start OPD Visit keeps "Print Token Slip" after the token is issued; the slip carries the facility\'s name', async () => {
    await host.stop()
    host = await startHost(server.url)
    page = await host.page()
    const token = await signIn(page, 'reception@velkor.demo')
    const registered = await fetch(`${server.url}/registration/patients`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
      body: JSON.stringify({
        first_name: 'Lalita',
        last_name: `Slip${Date.now() % 100000}`,
        gender: 'Female',
      }),
    })
    const patientId = ((await registered.json()) as { data: { id: string } }).data.id
    await page.evaluate(`location.assign('/patients/${patientId}'); true`)
    await click(page, 'button', 'Start OPD Visit')
    // The drop-down takes the pointer as a person gives it (pressed, released).
    for (const [selector, text] of [
      ['[role="combobox"]', 'Select Department'],
      ['[role="option"]', 'General Medicine'],
    ] as const) {
      const at = await waitUntil(`"${text}" on screen`, () =>
        page.evaluate<{ x: number; y: number } | null>(`(() => { ${FIND}
          const el = byText(${JSON.stringify(selector)}, ${JSON.stringify(text)});
          if (!el) return null;
          const r = el.getBoundingClientRect();
          return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
        })()`),
      )
      for (const type of ['mousePressed', 'mouseReleased']) {
        await page.send('Input.dispatchMouseEvent', { ...at, type, button: 'left', clickCount: 1 })
      }
    }
    await click(page, 'button', 'Create Token')
    await shows(page, 'created successfully.')
    const number = await page.evaluate<string>(`/Token #(\\d+)/.exec(document.body.innerText)[1]`)
    // Long past the 1.8 s a browser's dialog stays: the slip is still offered.
    await new Promise((resolve) => setTimeout(resolve, 2500))
    await click(page, 'button', 'Print Token Slip')
    const slip = join(host.dataHome, 'Downloads', `Token ${number}.pdf`)
    await host.waitForStderr(`saved ${slip}`)
    const text = execFileSync('pdftotext', [slip, '-'], { encoding: 'utf8' })
    expect(text).toContain('Velkor Demo Hospital')
    expect(text).toContain('General Medicine')
    expect(text).toContain('Lalita')
    expect(host.stdout.filter((l) => l.startsWith('PRINT_TOKEN_SLIP: '))).toEqual([
      expect.stringContaining(`"token_number":${number}`),
    ])
    // Printed, the dialog has closed.
    await waitUntil('the dialog to close', () =>
      page.evaluate<boolean>(`!document.querySelector('[data-testid="start-visit-dialog"]')`),
    )
  })

  it('shows a lab report in the document view of the host engine, its pages drawn', async () => {
    await host.stop()
    host = await startHost(server.url)
    page = await host.page()
    await signIn(page, 'admin@velkor.demo')
    await click(page, 'button', 'ZodOza')
    await click(page, '[role="menuitem"]', 'Report Signoff')
    // The demo sample with every result in, signed off here, then its report.
    await click(page, 'button', 'Finalize & Sign Off')
    await click(page, '[data-testid="signed-report"] button', 'Open Report')
    // pdf.js draws the server's PDF into canvases (its legacy build on this Chromium 102).
    const drawn = await waitUntil('the first page of the report drawn', () =>
      page.evaluate<{ label: string; width: number } | null>(`(() => {
        const canvas = document.querySelector('.vl-pdf-view canvas.vl-pdf-page');
        return canvas && canvas.width > 0
          ? { label: canvas.getAttribute('aria-label'), width: canvas.width }
          : null;
      })()`),
    )
    expect(drawn.label).toMatch(/^Page 1 of \d+$/)
    expect(
      await page.evaluate<string>(
        "document.querySelector('.vl-pdf-view').getAttribute('aria-label')",
      ),
    ).toMatch(/^Lab report /)
    await page.evaluate(
      "document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))",
    )
    await waitUntil('the view to close', () =>
      page.evaluate<boolean>("document.querySelector('.vl-pdf-view') === null"),
    )
  })
  it('the Printers screen lists the CUPS queues and a test page goes to the one chosen', async () => {
    await startCupsPdf()
    await host.stop()
    host = await startHost(server.url)
    page = await host.page()
    await signIn(page, 'admin@velkor.demo')
    await page.evaluate("window.location.assign('/settings/printers')")
    await shows(page, PDF_QUEUE)
    await waitUntil('the receipt printer choice', () =>
      page.evaluate<boolean>(`(() => {
        const select = document.querySelector('select[aria-label="Printer for Receipts"]');
        if (!select || ![...select.options].some((o) => o.value === ${JSON.stringify(PDF_QUEUE)}))
          return false;
        select.value = ${JSON.stringify(PDF_QUEUE)};
        select.dispatchEvent(new Event('change', { bubbles: true }));
        return true;
      })()`),
    )
    const since = Date.now()
    await clickInRow(page, 'tr[data-kind="receipt"]', 'Receipts', 'Print Test Page')
    await shows(page, `Test page sent to ${PDF_QUEUE}.`)
    rmSync(await cupsPdfOf('Test page Receipts', since))
    const saved = JSON.parse(
      readFileSync(join(host.dataHome, 'com.velkor.one', 'velkor-printers.json'), 'utf8'),
    ) as Record<string, unknown>
    expect(saved.receipt).toEqual({ printer: PDF_QUEUE, paper: 'roll-80' })
  })
})
