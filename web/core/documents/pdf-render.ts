// pdf.js, loaded on first use: its legacy build runs on the host's engine (Chromium 102) as in
// current browsers. Pages are drawn into canvases at twice the screen's scale so that they stay
// sharp on screen and on paper.
import type { PDFDocumentProxy } from 'pdfjs-dist/legacy/build/pdf.mjs'

let library: Promise<typeof import('pdfjs-dist/legacy/build/pdf.mjs')> | null = null

function pdfjs() {
  library ??= import('pdfjs-dist/legacy/build/pdf.mjs').then((lib) => {
    lib.GlobalWorkerOptions.workerSrc = new URL(
      'pdfjs-dist/legacy/build/pdf.worker.min.mjs',
      import.meta.url,
    ).href
    return lib
  })
  return library
}

export interface RenderedPage {
  canvas: HTMLCanvasElement
  /** The page's size in PDF points (1/72 inch). */
  widthPt: number
  heightPt: number
}

/** Opens the PDF's bytes; rejects with pdf.js's reason when they are not a readable PDF. */
export async function openPdfDocument(data: ArrayBuffer): Promise<PDFDocumentProxy> {
  const lib = await pdfjs()
  return lib.getDocument({ data: new Uint8Array(data), isEvalSupported: false }).promise
}

export async function renderPage(doc: PDFDocumentProxy, number: number): Promise<RenderedPage> {
  const page = await doc.getPage(number)
  const base = page.getViewport({ scale: 1 })
  const viewport = page.getViewport({ scale: 2 })
  const canvas = document.createElement('canvas')
  canvas.width = Math.ceil(viewport.width)
  canvas.height = Math.ceil(viewport.height)
  const context = canvas.getContext('2d')
  if (!context) throw new Error('No canvas to draw the page on')
  await page.render({ canvasContext: context, viewport }).promise
  return { canvas, widthPt: base.width, heightPt: base.height }
}
