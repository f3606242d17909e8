import { ref } from 'vue'

// The toast area is not part of the first screen: App draws it once something is to be shown
// (toastAreaWanted), and messages wait here until it is mounted and listening. App carries this
// file into the start-up code, so it imports nothing of the toolkit (toast.ts does).
export const toastAreaWanted = ref(false)
let areaReady = false
const waiting: Array<() => void> = []

/** Called by the toast area once it listens for messages. */
export function toastAreaMounted(): void {
  areaReady = true
  for (const show of waiting.splice(0)) show()
}

/** Shows a message now if the area listens, else asks for the area and shows it once mounted. */
export function whenToastAreaReady(show: () => void): void {
  if (areaReady) return show()
  waiting.push(show)
  toastAreaWanted.value = true
}
