import { execFileSync, spawnSync } from 'node:child_process'
import { existsSync, rmSync } from 'node:fs'
import { join } from 'node:path'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'

import { barcodesOf, cupsPdfOf, PDF_QUEUE, pageSizeMm, startCupsPdf } from './support/cups'
import { Host, type Page, tempDir, waitUntil } from './support/host'
import { documents, receipt } from './support/print-samples'

// The host lays each document out and prints it through CUPS on the cups-pdf queue, silently;
// with no printer chosen it saves a PDF named after the document in Downloads. The paper is read
// back: its text, its page size and, on the wristband, the barcode.

describe('documents on paper', () => {
  let host: Host
  let page: Page
  let home: string
  const made: string[] = []

  beforeAll(async () => {
    await startCupsPdf()
    home = tempDir('velkor-paper-home-')
    host = await Host.start({ env: { HOME: home, XDG_DOWNLOAD_DIR: join(home, 'Downloads') } })
    page = await host.page()
  })
  afterAll(async () => {
    await host?.stop()
    for (const file of made) rmSync(file, { force: true })
  })

  it('lists the system printers and keeps a printer and paper per document kind', async () => {
    const listed = (await page.invoke('printers_list')).value as {
      printers: { name: string; problem: string }[]
      kinds: { id: string; printer: string; paper: string; papers: { id: string }[] }[]
    }
    expect(listed.printers.find((p) => p.name === PDF_QUEUE)).toMatchObject({ problem: '' })
    expect(listed.kinds.map((k) => k.id)).toEqual([
      'receipt',
      'prescription',
      'wristband',
      'ipd_final_bill',
      'token_slip',
    ])
    // Nothing chosen yet: PDFs in Downloads on each kind's first paper.
    expect(listed.kinds.find((k) => k.id === 'receipt')).toMatchObject({
      printer: '',
      paper: 'roll-80',
    })
    expect(
      await page.invoke('printers_set', { kind: 'receipt', printer: 'Gone', paper: 'a5' }),
    ).toEqual({
      ok: false,
      error: 'printers_set: no printer named "Gone"',
    })
    expect(
      await page.invoke('printers_set', { kind: 'receipt', printer: PDF_QUEUE, paper: 'a5' }),
    ).toEqual({ ok: true, value: null })
    const again = (await page.invoke('printers_list')).value as typeof listed
    expect(again.kinds.find((k) => k.id === 'receipt')).toMatchObject({
      printer: PDF_QUEUE,
      paper: 'a5',
    })
  })

  it('prints every document kind on the CUPS queue without a dialog, readable on the paper', async () => {
    for (const doc of documents) {
      await page.invoke('printers_set', { kind: doc.kind, printer: PDF_QUEUE, paper: doc.paper })
      const since = Date.now()
      const outcome = await page.invoke(doc.op, doc.args)
      // Answered once CUPS reports the job completed.
      expect(outcome, doc.title).toEqual({
        ok: true,
        value: { printer: PDF_QUEUE, title: doc.title, printed: true },
      })
      // The line of the command stays as it always was.
      await host.waitForStdout(doc.line)

      const pdf = await cupsPdfOf(doc.title, since, made)
      made.push(pdf)
      const size = pageSizeMm(pdf)
      // Within a millimetre: CUPS rounds the paper to whole points.
      expect(Math.abs(size.width - doc.widthMm), `${doc.title} width`).toBeLessThan(1)
      if ('heightMm' in doc)
        expect(Math.abs(size.height - doc.heightMm), `${doc.title} height`).toBeLessThan(1)
      else expect(size.height, `${doc.title} roll length`).toBeGreaterThan(60)
      // Words of a line, however the page is turned (the wristband's text runs up the band).
      const text = execFileSync('pdftotext', ['-raw', pdf, '-'], { encoding: 'utf8' }).replace(
        /\s+/g,
        ' ',
      )
      for (const wanted of doc.text) expect(text, doc.title).toContain(wanted)
      // Devanagari names are set in the Devanagari font, not as boxes.
      expect(execFileSync('pdffonts', [pdf], { encoding: 'utf8' }), doc.title).toMatch(/Lohit/)
      if ('barcode' in doc) {
        expect(barcodesOf(pdf, tempDir('velkor-barcode-'))).toEqual([doc.barcode])
      }
    }
  })

  it('follows a job after spooling: one held at the printer is said to wait, one cancelled there fails in words', async () => {
    // A queue that holds every job until someone releases it at the printer.
    const held = `${PDF_QUEUE}-held-${process.pid}`
    execFileSync('lpadmin', [
      ...['-p', held, '-E', '-v', 'cups-pdf:/', '-m', 'raw'],
      ...['-o', 'job-hold-until-default=indefinite'],
    ])
    const slip = documents.find((d) => d.kind === 'token_slip')!
    const heldJob = () =>
      waitUntil('a job held at the printer', () => {
        const jobs = spawnSync('lpstat', ['-o', held], { encoding: 'utf8' }).stdout
        return /^(\S+-\d+)\s/m.exec(jobs)?.[1]
      })
    try {
      await page.invoke('printers_set', { kind: 'token_slip', printer: held, paper: 'roll-80' })
      // Still held after a while: the desk is told where it waits, and the host follows it on.
      expect(await page.invoke(slip.op, slip.args)).toEqual({
        ok: true,
        value: {
          printer: held,
          title: slip.title,
          waiting: `"${slip.title}" is held at the printer "${held}".`,
        },
      })
      execFileSync('cancel', [await heldJob()])
      await host.waitForStderr(`"${slip.title}" was cancelled at the printer "${held}".`)

      // Cancelled before the paper came out: the print fails with the reason, never as printed.
      const answer = page.invoke(slip.op, slip.args)
      execFileSync('cancel', [await heldJob()])
      expect(await answer).toEqual({
        ok: false,
        error: `"${slip.title}" was cancelled at the printer "${held}".`,
      })
    } finally {
      execFileSync('lpadmin', ['-x', held])
      await page.invoke('printers_set', {
        kind: 'token_slip',
        printer: PDF_QUEUE,
        paper: 'roll-80',
      })
    }
  }, 60_000)

  it('saves a named PDF in Downloads when no printer is chosen, never over an earlier one', async () => {
    await page.invoke('printers_set', { kind: 'receipt', printer: '', paper: 'roll-80' })
    const args = { receiptJson: JSON.stringify(receipt) }
    const first = await page.invoke('print_receipt', args)
    const second = await page.invoke('print_receipt', args)
    const downloads = join(home, 'Downloads')
    // Named after the sample's own number, whatever year it carries.
    const title = `Receipt ${receipt.invoice_number}`
    expect(first).toEqual({
      ok: true,
      value: {
        file: join(downloads, `${title}.pdf`),
        title,
      },
    })
    expect(second.value).toMatchObject({
      file: join(downloads, `${title} (1).pdf`),
    })
    const text = execFileSync('pdftotext', [join(downloads, `${title}.pdf`), '-'], {
      encoding: 'utf8',
    })
    expect(text).toContain(receipt.invoice_number)
    // Only what the host saved may be opened from the page.
    expect(await page.invoke('print_open_file', { file: '/etc/passwd' })).toEqual({
      ok: false,
      error: 'print_open_file: only documents printed here can be opened',
    })
  })

  it('refuses a stopped printer, one that takes no jobs and one that is gone, saying why', async () => {
    await page.invoke('printers_set', {
      kind: 'wristband',
      printer: PDF_QUEUE,
      paper: 'band-25x280',
    })
    const wristband = documents.find((d) => d.kind === 'wristband')!
    try {
      execFileSync('cupsdisable', [PDF_QUEUE])
      expect(await page.invoke(wristband.op, wristband.args)).toEqual({
        ok: false,
        error: `Printer "${PDF_QUEUE}" is stopped`,
      })
      execFileSync('cupsenable', [PDF_QUEUE])
      execFileSync('cupsreject', [PDF_QUEUE])
      expect(await page.invoke(wristband.op, wristband.args)).toEqual({
        ok: false,
        error: `Printer "${PDF_QUEUE}" is not accepting jobs`,
      })
    } finally {
      execFileSync('cupsenable', [PDF_QUEUE])
      execFileSync('cupsaccept', [PDF_QUEUE])
    }
    // A printer removed after it was chosen.
    const gone = `${PDF_QUEUE}-gone`
    execFileSync('lpadmin', ['-p', gone, '-E', '-v', 'cups-pdf:/', '-m', 'raw'])
    try {
      await page.invoke('printers_set', { kind: 'wristband', printer: gone, paper: 'band-25x280' })
    } finally {
      execFileSync('lpadmin', ['-x', gone])
    }
    expect(await page.invoke(wristband.op, wristband.args)).toEqual({
      ok: false,
      error: `Printer "${gone}" is not available`,
    })
    await page.invoke('printers_set', {
      kind: 'wristband',
      printer: PDF_QUEUE,
      paper: 'band-25x280',
    })
    // The test page of the kind reaches the printer again.
    const since = Date.now()
    expect((await page.invoke('print_test_page', { kind: 'wristband' })).value).toEqual({
      printer: PDF_QUEUE,
      title: 'Test page Wristbands',
    })
    made.push(await cupsPdfOf('Test page Wristbands', since, made))
    expect(existsSync(made.at(-1)!)).toBe(true)
  })
})
