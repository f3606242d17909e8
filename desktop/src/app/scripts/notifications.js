// The page's Notification interface, forwarded to the desktop's notifications.
;(() => {
  class HostNotification extends EventTarget {
    static get permission() {
      return 'granted'
    }

    static requestPermission(callback) {
      if (typeof callback === 'function') callback('granted')
      return Promise.resolve('granted')
    }

    constructor(title, options = {}) {
      super()
      this.title = String(title)
      this.body = options.body === undefined ? '' : String(options.body)
      this.onshow = null
      this.onerror = null
      this.onclick = null
      this.onclose = null
      window.__VELKOR_HOST__.invoke('notify', { title: this.title, body: this.body }).then(
        () => this.fire('show'),
        () => this.fire('error'),
      )
    }

    fire(type) {
      const event = new Event(type)
      const handler = this['on' + type]
      if (typeof handler === 'function') handler.call(this, event)
      this.dispatchEvent(event)
    }

    close() {
      this.fire('close')
    }
  }
  Object.defineProperty(window, 'Notification', {
    value: HostNotification,
    configurable: true,
    writable: true,
  })
})()
