// The desktop host's screens and its second, full-screen display window.
import { hostInvoke, isHost } from '@/core/host/bridge'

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
