// window.open() opens only what the host's windows show (see docs/host-bridge.md):
// - an empty window ('' or about:blank) gives a stand-in whose document collects what the page
//   writes; document.close() hands it to the host, which shows it in a window of its own with
//   an opaque origin, no script and nothing loaded from anywhere;
// - a blob: or web address opens as usual (the host admits blobs of the application and its
//   configured server's addresses, and refuses the rest);
// - anything else (javascript:, data:, file:, named targets) opens nothing and answers null.
;(() => {
  const open = window.open
  const host = () => window.__VELKOR_HOST__

  function documentWindow() {
    let html = ''
    let id = null
    let closed = false
    // Calls made before the host has the window wait for it.
    let ready = Promise.resolve(null)
    const call = (op) => {
      ready = ready.then(() => (id === null ? null : host().invoke(op, { id }))).catch(() => null)
    }
    const written = {
      open() {
        html = ''
        return written
      },
      write(...parts) {
        html += parts.join('')
      },
      writeln(...parts) {
        html += parts.join('') + '\n'
      },
      close() {
        const text = html
        ready = ready
          .then(() => host().invoke('document_window_open', { html: text }))
          .then((opened) => {
            id = opened
            if (opened === null) closed = true
          })
          .catch((error) => {
            closed = true
            console.error('[Velkor] Could not open the document window:', error)
          })
      },
    }
    return Object.freeze({
      document: written,
      print: () => call('document_window_print'),
      focus: () => call('document_window_focus'),
      close() {
        call('document_window_close')
        closed = true
      },
      get closed() {
        return closed
      },
    })
  }

  function isEmpty(url) {
    return url === undefined || url === null || url === '' || url === 'about:blank'
  }

  function opensAsUsual(url) {
    try {
      return ['blob:', 'http:', 'https:'].includes(new URL(String(url), location.href).protocol)
    } catch {
      return false
    }
  }

  function guardedOpen(url, target, features) {
    if (target !== undefined && !['', '_blank'].includes(String(target))) return null
    if (isEmpty(url)) return documentWindow()
    if (!opensAsUsual(url)) return null
    return open.call(window, url, '_blank', features)
  }

  Object.defineProperty(window, 'open', { value: guardedOpen, configurable: false, writable: false })
})()
