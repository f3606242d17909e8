// Links to the web, mail or phone leave the window for the system's default handler, and only
// on a real click: a click made by script is not trusted and goes nowhere, since the host
// refuses every navigation of the window away from the application. The listener sits last on
// the way up, so a page handler that cancels the click keeps it.
;(() => {
  const external = ['http:', 'https:', 'mailto:', 'tel:']
  window.addEventListener('click', (event) => {
    if (!event.isTrusted || event.defaultPrevented) return
    if (event.button !== 0 || event.metaKey || event.altKey) return
    const link = event.composedPath().find((node) => node instanceof HTMLAnchorElement)
    if (!link || !link.href) return
    let url
    try {
      url = new URL(link.href)
    } catch {
      return
    }
    if (!external.includes(url.protocol)) return
    event.preventDefault()
    window.__VELKOR_HOST__.invoke('open_external', { url: url.href }).catch((error) => {
      console.error('[Velkor] Could not open link:', error)
    })
  })
})()
