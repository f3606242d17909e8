import { ref } from 'vue'
import { isHost } from './bridge'
import { printFailureText, printWristband } from './print'

// "Print Wristband" on the screens that show an admitted or registered patient: only inside the
// desktop application (the host lays the band out); a failure stays on the screen.
export function useWristbandPrint() {
  const available = isHost()
  const printing = ref(false)
  const error = ref('')

  async function print(patient: Record<string, unknown>): Promise<void> {
    error.value = ''
    printing.value = true
    try {
      await printWristband(patient)
    } catch (e) {
      console.error('[Velkor] Wristband print failed', e)
      error.value = printFailureText('The wristband could not be printed.', e)
    } finally {
      printing.value = false
    }
  }

  return { available, printing, error, print }
}
