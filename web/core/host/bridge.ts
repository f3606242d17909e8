// The desktop host's page bridge. Its presence is how the client knows it runs inside the host;
// in an ordinary browser every call rejects and callers fall back to the browser's behaviour.

export type HostOp =
  | 'app_version'
  | 'exit'
  | 'restart'
  | 'window_minimize'
  | 'window_toggle_maximize'
  | 'window_close'
  | 'window_start_drag'
  | 'settings_load'
  | 'settings_get'
  | 'settings_set'
  | 'settings_save'
  | 'settings_delete'
  | 'update_check'
  | 'update_download_and_install'
  | 'print_receipt'
  | 'print_prescription'
  | 'print_wristband'
  | 'print_ipd_final_bill'
  | 'print_token_slip'
  | 'printers_list'
  | 'printers_set'
  | 'print_test_page'
  | 'print_open_file'
  | 'speech_say'
  | 'speech_prepare'
  | 'screens_list'
  | 'display_window_open'
  | 'start_options'

export function isHost(): boolean {
  return typeof window !== 'undefined' && window.__VELKOR_HOST__ != null
}

export async function hostInvoke<T = unknown>(
  op: HostOp,
  args?: Record<string, unknown>,
): Promise<T> {
  const host = typeof window !== 'undefined' ? window.__VELKOR_HOST__ : undefined
  if (!host) throw new Error(`"${op}" is only available in the desktop application`)
  return (await host.invoke(op, args)) as T
}

/** The update the host found, as its check answers it. */
export interface HostUpdate {
  version: string
  currentVersion: string
  date?: string | null
  body?: string | null
  rawJson?: unknown
}

export const host = {
  appVersion: () => hostInvoke<string>('app_version'),
  exit: (code = 0) => hostInvoke<null>('exit', { code }),
  restart: () => hostInvoke<null>('restart'),
  minimize: () => hostInvoke<null>('window_minimize'),
  toggleMaximize: () => hostInvoke<null>('window_toggle_maximize'),
  closeWindow: () => hostInvoke<null>('window_close'),
  updateCheck: () => hostInvoke<HostUpdate | null>('update_check'),
  updateDownloadAndInstall: () => hostInvoke<null>('update_download_and_install'),
  settingsLoad: (file: string) => hostInvoke<null>('settings_load', { file }),
  settingsGet: <T = unknown>(file: string, key: string) =>
    hostInvoke<T | null>('settings_get', { file, key }),
  settingsSet: (file: string, key: string, value: unknown) =>
    hostInvoke<null>('settings_set', { file, key, value }),
  settingsSave: (file: string) => hostInvoke<null>('settings_save', { file }),
}

/** Ends the application: inside the host the process exits with code 0, in a browser the window closes. */
export async function closeApp(): Promise<void> {
  if (isHost()) await host.exit(0)
  else window.close()
}
