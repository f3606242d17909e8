import { execFileSync } from 'node:child_process'
import { mkdirSync } from 'node:fs'
import { join } from 'node:path'
import { expect, it } from 'vitest'

import { Host, repoRoot, tempDir } from '../e2e/support/host'
import { documents } from '../e2e/support/print-samples'

// The real host lays out each document from the sample payloads and saves it as a PDF (no
// printer chosen); poppler draws the first page of each into docs/printing.

const out = join(repoRoot, 'docs', 'printing')

it('draws every printed document', async () => {
  mkdirSync(out, { recursive: true })
  const host = await Host.start({ env: { HOME: tempDir('velkor-pictures-home-') } })
  try {
    const page = await host.page()
    for (const doc of documents) {
      await page.invoke('printers_set', { kind: doc.kind, printer: '', paper: doc.paper })
      const outcome = await page.invoke(doc.op, doc.args)
      expect(outcome.ok, JSON.stringify(outcome)).toBe(true)
      const file = (outcome.value as { file: string }).file
      const picture = join(out, `${doc.kind.replace(/_/g, '-')}-${doc.paper}`)
      execFileSync('pdftoppm', [
        '-r',
        '110',
        '-f',
        '1',
        '-l',
        '1',
        '-png',
        '-singlefile',
        file,
        picture,
      ])
      console.log(`${picture}.png`)
    }
  } finally {
    await host.stop()
  }
})
