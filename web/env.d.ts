/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly VITE_DEFAULT_SERVER_URL?: string
  readonly VITE_DEFAULT_FACILITY_ID?: string
}

interface ImportMeta {
  readonly env: ImportMetaEnv
}

interface Window {
  __VELKOR_HOST__?: {
    invoke(op: string, args?: Record<string, unknown>): Promise<unknown>
  }
  __velkor_triggerCrashOverlay?: (message: string, context?: string) => void
  __velkor_close?: () => Promise<void>
  /** The stored server address, asked for by the page's first script (index.html). */
  __velkorServerUrlRead?: { opening: Promise<unknown>; address: Promise<unknown> }
}
