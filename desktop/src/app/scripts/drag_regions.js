// Elements marked data-velkor-drag-region move the window; a double click toggles maximise.
// Interactive elements inside a region, and anything marked data-velkor-no-drag, do not.
;(() => {
  const interactive =
    'button, input, textarea, select, option, a[href], label, [contenteditable=""], ' +
    '[contenteditable="true"], [role="button"], [data-velkor-no-drag]'
  window.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || !(event.target instanceof Element)) return
    const region = event.target.closest('[data-velkor-drag-region]')
    if (!region) return
    const control = event.target.closest(interactive)
    if (control && region.contains(control)) return
    event.preventDefault()
    const op = event.detail === 2 ? 'window_toggle_maximize' : 'window_start_drag'
    window.__VELKOR_HOST__.invoke(op).catch(() => {})
  })
})()
