// Page bridge: window.__VELKOR_HOST__.invoke(op, args) -> Promise of the JSON result.
// Host events arrive as window events named `velkor:<name>` (e.g. velkor:update-progress).
// Runs wrapped in a function together with qwebchannel.js, so QWebChannel stays private.
const pending = new Map()
const waiting = []
let nextId = 1
let host = null

function settle(id, ok, payload) {
  const call = pending.get(id)
  if (!call) return
  pending.delete(id)
  if (ok) call.resolve(JSON.parse(payload))
  else call.reject(new Error(payload))
}

new QWebChannel(qt.webChannelTransport, (channel) => {
  host = channel.objects.velkorHost
  host.settled.connect(settle)
  host.event.connect((name, detail) => {
    window.dispatchEvent(new CustomEvent(`velkor:${name}`, { detail: JSON.parse(detail) }))
  })
  for (const send of waiting.splice(0)) send()
})

function invoke(op, args) {
  return new Promise((resolve, reject) => {
    let text
    try {
      text = JSON.stringify(args === undefined ? {} : args)
    } catch (error) {
      reject(error)
      return
    }
    const id = nextId++
    pending.set(id, { resolve, reject })
    const send = () => host.invoke(id, String(op), text)
    if (host) send()
    else waiting.push(send)
  })
}

Object.defineProperty(window, '__VELKOR_HOST__', {
  value: Object.freeze({ invoke }),
  enumerable: false,
  configurable: false,
  writable: false,
})
