import { computed, nextTick, onBeforeUnmount, onMounted, ref, watch, type Ref } from 'vue'

// A long list drawn a window at a time: only the rows near the visible part of the page are in
// the document, and padding above and below stands for the rest so that the scroll bar, Page
// Down and End behave as for the whole list. Rows are taken to be of one height, measured from
// the rows drawn (the estimate is used until then). In a grid a row holds as many items as fit
// the list's width.

export interface RowWindowInput {
  /** Items in the list. */
  count: number
  /** Items per row (1 for a plain list or table). */
  columns: number
  /** Height of one row, gap included. */
  rowHeight: number
  /** Top of the visible part, in the list's own coordinates (negative: the list starts lower). */
  viewTop: number
  viewHeight: number
  /** Rows drawn beyond each edge of the visible part. */
  overscan: number
}

export interface RowWindow {
  /** Index of the first item drawn. */
  start: number
  /** Index after the last item drawn. */
  end: number
  /** Space standing for the rows above and below the drawn ones. */
  padTop: number
  padBottom: number
}

/** The items to draw for a view of the list. */
export function rowWindow(input: RowWindowInput): RowWindow {
  const columns = Math.max(1, Math.floor(input.columns))
  const rowHeight = Math.max(1, input.rowHeight)
  const rows = Math.ceil(input.count / columns)
  const top = Math.max(0, input.viewTop)
  const bottom = Math.max(top, input.viewTop + Math.max(0, input.viewHeight))
  const firstRow = Math.min(rows, Math.max(0, Math.floor(top / rowHeight) - input.overscan))
  const lastRow = Math.min(rows, Math.max(firstRow, Math.ceil(bottom / rowHeight) + input.overscan))
  return {
    start: firstRow * columns,
    end: Math.min(input.count, lastRow * columns),
    padTop: firstRow * rowHeight,
    padBottom: (rows - lastRow) * rowHeight,
  }
}

export interface VirtualRowsOptions {
  /** Expected height of a row in pixels, gap included, until one is measured. */
  rowHeight: number
  /** Grid: the narrowest an item may be; the list's width decides the items per row. */
  minColumnWidth?: number
  /** Space between rows and between items of a row, in pixels. */
  gap?: number
  overscan?: number
}

/** The ancestors that clip what of the list can be seen (scrolling panes, hidden overflow). */
function clippingAncestors(element: HTMLElement): HTMLElement[] {
  const found: HTMLElement[] = []
  for (let node = element.parentElement; node; node = node.parentElement) {
    if (getComputedStyle(node).overflowY !== 'visible') found.push(node)
  }
  return found
}

/**
 * The window of `count` items that `root` (the element holding the rows; the caller draws the
 * padding) should draw: the rows inside the part of the window that every scrolling ancestor
 * lets through, redone on any scroll of the page and on any change of size.
 */
export function useVirtualRows(
  count: Ref<number>,
  root: Ref<HTMLElement | null>,
  options: VirtualRowsOptions,
) {
  const gap = options.gap ?? 0
  const overscan = options.overscan ?? 4
  const rowHeight = ref(options.rowHeight)
  const columns = ref(1)
  const view = ref({ top: 0, height: typeof window === 'undefined' ? 800 : window.innerHeight })
  let clips: HTMLElement[] = []
  let frame = 0
  let resize: ResizeObserver | null = null

  const range = computed(() =>
    rowWindow({
      count: count.value,
      columns: columns.value,
      rowHeight: rowHeight.value,
      viewTop: view.value.top,
      viewHeight: view.value.height,
      overscan,
    }),
  )

  function readColumns(element: HTMLElement) {
    if (!options.minColumnWidth) return
    const width = element.clientWidth
    if (width > 0)
      columns.value = Math.max(1, Math.floor((width + gap) / (options.minColumnWidth + gap)))
  }

  // Rows of different heights (cards with more or fewer lines) are taken at the average of every
  // row measured so far: each measurement moves it less, so the drawn window settles instead of
  // changing with each new average.
  let measuredPx = 0
  let measuredRows = 0

  /** The drawn rows' height, once they are laid out (the padding is the caller's, as given). */
  function measure(element: HTMLElement) {
    const { start, end, padTop, padBottom } = range.value
    const rows = Math.ceil((end - start) / columns.value)
    const inner = element.getBoundingClientRect().height - padTop - padBottom
    if (rows === 0 || inner <= 0) return
    measuredPx += inner + gap
    measuredRows += rows
    const average = measuredPx / measuredRows
    if (Math.abs(average - rowHeight.value) > 0.5) rowHeight.value = average
  }

  function update() {
    frame = 0
    const element = root.value
    if (!element) return
    // What is drawn matches the range only while the items per row stay as they were.
    const columnsBefore = columns.value
    readColumns(element)
    if (columns.value === columnsBefore) measure(element)
    let top = 0
    let bottom = window.innerHeight
    for (const clip of clips) {
      const rect = clip.getBoundingClientRect()
      if (rect.height === 0 && rect.width === 0) continue
      top = Math.max(top, rect.top)
      bottom = Math.min(bottom, rect.bottom)
    }
    view.value = { top: top - element.getBoundingClientRect().top, height: bottom - top }
  }

  function schedule() {
    if (!frame) frame = requestAnimationFrame(update)
  }

  onMounted(() => {
    // Scroll events do not bubble: one listener on the document sees every pane's scrolling.
    document.addEventListener('scroll', schedule, { capture: true, passive: true })
    window.addEventListener('resize', schedule)
    if (typeof ResizeObserver !== 'undefined') {
      resize = new ResizeObserver(schedule)
    }
    if (root.value) {
      clips = clippingAncestors(root.value)
      resize?.observe(root.value)
      update()
    }
  })
  // A changed list (or a row drawn for the first time) is measured once it is laid out.
  watch([count, () => range.value.start, () => range.value.end], () => void nextTick(schedule))
  watch(
    root,
    (element, before) => {
      if (before) resize?.unobserve(before)
      if (element) {
        clips = clippingAncestors(element)
        resize?.observe(element)
        // At once, before the first paint: a grid drawn a frame with one item per row would
        // show a column of cards and then the grid.
        update()
      }
    },
    { flush: 'post' },
  )
  onBeforeUnmount(() => {
    cancelAnimationFrame(frame)
    document.removeEventListener('scroll', schedule, { capture: true })
    window.removeEventListener('resize', schedule)
    resize?.disconnect()
  })

  return { range, columns, rowHeight, refresh: schedule }
}
