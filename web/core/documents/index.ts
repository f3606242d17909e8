// Documents the server renders (admission slip, registers) and files it sends (PDF reports, CSV).
// An HTML document is shown in a new window under a policy that runs no script at all, so nothing
// in it can reach the session kept by this page; the server has escaped every value it placed in it.

const DOCUMENT_POLICY =
  "default-src 'none'; style-src 'unsafe-inline'; img-src data: blob:; font-src data:"

/** The document with the no-script policy as the first element of its head. */
export function withDocumentPolicy(html: string): string {
  const meta = `<meta http-equiv="Content-Security-Policy" content="${DOCUMENT_POLICY}">`
  const head = /<head(\s[^>]*)?>/i.exec(html)
  if (head) return html.replace(head[0], `${head[0]}${meta}`)
  return `<!doctype html><html><head>${meta}</head><body>${html}</body></html>`
}

function openBlob(blob: Blob): void {
  const url = URL.createObjectURL(blob)
  window.open(url, '_blank', 'noopener')
  // Long enough for the new window to have loaded it.
  setTimeout(() => URL.revokeObjectURL(url), 60_000)
}

/** Opens server-made HTML in a new window with the no-script policy. */
export function openServerDocument(html: string): void {
  openBlob(new Blob([withDocumentPolicy(html)], { type: 'text/html' }))
}

/** The name a document is saved under: no folder separators or control characters, `.pdf`. */
export function pdfFileName(name: string): string {
  const plain =
    name
      .replace(/[\u0000-\u001f/\\:*?"<>|]+/g, ' ')
      .replace(/\s+/g, ' ')
      .trim() || 'Document'
  return /\.pdf$/i.test(plain) ? plain : `${plain}.pdf`
}

let closeOpenPdf: (() => void) | null = null

/**
 * Shows a PDF (the server's or one the client made) in the document view over the window, with
 * Print, Save (as `name`.pdf) and Close. One document at a time: a new one replaces the last.
 */
export async function openPdf(pdf: Blob, name = 'Document'): Promise<void> {
  closeOpenPdf?.()
  const [{ createApp, h }, { default: PdfDocumentView }] = await Promise.all([
    import('vue'),
    import('./PdfDocumentView.vue'),
  ])
  const host = document.createElement('div')
  host.className = 'vl-pdf-host'
  document.body.append(host)
  const close = () => {
    app.unmount()
    host.remove()
    if (closeOpenPdf === close) closeOpenPdf = null
  }
  const app = createApp({
    render: () =>
      h(PdfDocumentView, {
        pdf,
        name,
        onClose: close,
        onSave: () => downloadFile(pdf, pdfFileName(name)),
      }),
  })
  closeOpenPdf = close
  app.mount(host)
}

/** Saves a file under the given name (CSV exports, PDFs). */
export function downloadFile(file: Blob, filename: string): void {
  const url = URL.createObjectURL(file)
  const link = document.createElement('a')
  link.href = url
  link.download = filename
  link.rel = 'noopener'
  document.body.append(link)
  link.click()
  link.remove()
  setTimeout(() => URL.revokeObjectURL(url), 60_000)
}
