// Latest answer wins: a screen that reloads when its selection changes (another patient, date or
// payer) starts each load with begin(); the previous load is aborted and its answer, should it
// still arrive, is recognised as stale.

export interface LoadTicket {
  /** Pass to fetch/apiFetch so a superseded request is cancelled. */
  readonly signal: AbortSignal
  /** True while no newer load has started. */
  readonly current: boolean
}

export interface Latest {
  begin(): LoadTicket
  /** Cancels the running load (for example when the screen goes away). */
  cancel(): void
}

export function createLatest(): Latest {
  let controller: AbortController | null = null
  let generation = 0
  return {
    begin() {
      controller?.abort()
      const mine = new AbortController()
      controller = mine
      const id = ++generation
      return {
        signal: mine.signal,
        get current() {
          return id === generation && !mine.signal.aborted
        },
      }
    },
    cancel() {
      controller?.abort()
      controller = null
      generation++
    },
  }
}

/** True for the rejection of a request its caller cancelled. */
export function isAbortError(error: unknown): boolean {
  return (error as { name?: unknown } | null)?.name === 'AbortError'
}
