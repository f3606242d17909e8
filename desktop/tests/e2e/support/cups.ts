import { execFileSync, spawnSync } from 'node:child_process'
import { existsSync, readdirSync, statSync } from 'node:fs'
import { userInfo } from 'node:os'
import { join } from 'node:path'
import { waitUntil } from './host'

// The machine's CUPS with a cups-pdf queue: what a desk's printer is to the host, with the paper
// coming out as PDF files in the job owner's ~/PDF. Started once per test file, never per test.

export const PDF_QUEUE = 'VelkorPDF'
/** A CUPS_SERVER that answers nothing: the host sees no printer at all. */
export const NO_PRINTERS = '/nonexistent/velkor-no-cups.sock'
const PPD = '/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd'

/** Where cups-pdf writes the jobs of this user. */
export const cupsPdfFolder = join(userInfo().homedir, 'PDF')

function schedulerRunning(): boolean {
  return spawnSync('lpstat', ['-r'], { encoding: 'utf8' }).stdout.includes('is running')
}

/** Starts cupsd when it is not running and adds the cups-pdf queue when it is missing. */
export async function startCupsPdf(): Promise<void> {
  if (!schedulerRunning()) {
    // cupsd puts itself in the background once it listens.
    execFileSync('/usr/sbin/cupsd')
    await waitUntil('the CUPS scheduler', () => schedulerRunning(), 20_000)
  }
  const queues = spawnSync('lpstat', ['-p'], { encoding: 'utf8' }).stdout
  if (!queues.includes(`printer ${PDF_QUEUE} `)) {
    execFileSync('lpadmin', ['-p', PDF_QUEUE, '-E', '-v', 'cups-pdf:/', '-P', PPD])
  }
  // cups-pdf takes PostScript; made with poppler's cairo renderer it keeps the text readable
  // (the default renderer's glyphs lose their characters on the way).
  execFileSync('lpadmin', ['-p', PDF_QUEUE, '-o', 'pdftops-renderer-default=pdftocairo'])
  execFileSync('cupsenable', [PDF_QUEUE])
  execFileSync('cupsaccept', [PDF_QUEUE])
}

/**
 * The PDF cups-pdf made of the job titled `title` after `since` (ms), once it is complete;
 * files in `taken` are earlier jobs of the same title.
 */
export async function cupsPdfOf(
  title: string,
  since: number,
  taken: readonly string[] = [],
): Promise<string> {
  // cups-pdf names the file after the job title, spaces and slashes made underscores.
  const stem = title.replace(/[\s/]/g, '_')
  return waitUntil(
    `the PDF of "${title}" from cups-pdf`,
    () => {
      if (!existsSync(cupsPdfFolder)) return undefined
      const file = readdirSync(cupsPdfFolder)
        .filter((name) => name.startsWith(stem) && name.endsWith('.pdf'))
        .map((name) => join(cupsPdfFolder, name))
        .find((path) => !taken.includes(path) && statSync(path).mtimeMs >= since - 1000)
      // Written once complete: pdfinfo reads it only then.
      if (!file || spawnSync('pdfinfo', [file]).status !== 0) return undefined
      return file
    },
    30_000,
  )
}

/** Page size of a PDF's first page in millimetres. */
export function pageSizeMm(pdf: string): { width: number; height: number } {
  const info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' })
  const match = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info)
  if (!match) throw new Error(`no page size in ${info}`)
  const mm = (pt: string) => (Number(pt) * 25.4) / 72
  return { width: mm(match[1]), height: mm(match[2]) }
}

/** What zbarimg reads on the PDF's first page, drawn at 300 dpi. */
export function barcodesOf(pdf: string, workDir: string): string[] {
  const stem = join(workDir, 'page')
  execFileSync('pdftoppm', ['-r', '300', '-f', '1', '-l', '1', '-png', '-singlefile', pdf, stem])
  const result = spawnSync('zbarimg', ['--quiet', '--raw', `${stem}.png`], { encoding: 'utf8' })
  return result.stdout.split('\n').filter(Boolean)
}
