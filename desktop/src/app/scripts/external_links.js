// Links to the web, mail or phone that target _blank, or are clicked with Ctrl or Shift, open
// in the system's default handler instead of the window.
;(() => {
  const external = ['http:', 'https:', 'mailto:', 'tel:']
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return
    const link = event.composedPath().find((node) => node instanceof HTMLAnchorElement)
    if (!link || !link.href) return
    let url
    try {
      url = new URL(link.href)
    } catch {
      return
    }
    if (!external.includes(url.protocol)) return
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return
    event.preventDefault()
    window.__VELKOR_HOST__.invoke('open_external', { url: url.href }).catch((error) => {
      console.error('[Velkor] Could not open link:', error)
    })
  })
})()
