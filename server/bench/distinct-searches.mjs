// Sends COUNT searches, each with a text never sent before and 1 to 40 words (each word count
// is a statement of its own on the server), 8 at a time. Usage:
//   node server/bench/distinct-searches.mjs URL TOKEN [COUNT]
const [url, token, countText = '10000'] = process.argv.slice(2)
const count = Number(countText)
let next = 0
let failed = 0
async function worker() {
  while (next < count) {
    const i = next++
    const words = Array.from({ length: (i % 40) + 1 }, (_, w) => `d${i}w${w}`).join('+')
    const res = await fetch(`${url}/registration/search?q=${words}&limit=15`, {
      headers: { Authorization: `Bearer ${token}` },
    })
    await res.arrayBuffer()
    if (res.status !== 200) failed++
  }
}
await Promise.all(Array.from({ length: 8 }, worker))
console.log(`${count} distinct searches, ${failed} not answered 200`)
