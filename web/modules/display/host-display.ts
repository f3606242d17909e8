// The desktop host's screens, its second, full-screen display window, and whether this PC starts
// straight into the display.
import { host, hostInvoke, isHost } from '@/core/host/bridge'

export interface HostScreen {
  index: number
  name: string
  width: number
  height: number
  primary: boolean
}

export async function hostScreens(): Promise<HostScreen[]> {
  if (!isHost()) return []
  return hostInvoke<HostScreen[]>('screens_list')
}

/** Opens (or moves) the display window, frameless and full screen, on the screen given. */
export function openDisplayWindow(screen: number): Promise<null> {
  return hostInvoke<null>('display_window_open', { screen })
}

/** How the host was started: as the hall's display (its main window is the display) or not. */
export async function startedAsDisplay(): Promise<boolean> {
  if (!isHost()) return false
  try {
    return (await hostInvoke<{ display?: unknown }>('start_options'))?.display === true
  } catch (error) {
    console.warn('[Velkor] Start options not read:', error)
    return false
  }
}

// The settings the host reads at start (the command line's --hall-display and --no-hall-display decide
// over them).
const CONFIG = 'velkor-config.json'

export async function startsOnDisplay(): Promise<boolean> {
  return (await host.settingsGet<boolean>(CONFIG, 'startOnDisplay')) === true
}

/** This PC starts as the display on `screen` from its next start, or no longer does. */
export async function setStartOnDisplay(on: boolean, screen: number): Promise<void> {
  await host.settingsSet(CONFIG, 'startOnDisplay', on)
  await host.settingsSet(CONFIG, 'displayScreen', screen)
  await host.settingsSave(CONFIG)
}
