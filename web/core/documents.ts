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

/** Opens a PDF the server sent (the viewer of the browser engine shows it). */
export function openPdf(pdf: Blob): void {
  openBlob(pdf.type === 'application/pdf' ? pdf : new Blob([pdf], { type: 'application/pdf' }))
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
