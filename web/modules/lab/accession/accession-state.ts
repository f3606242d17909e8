// One order's accession on the Sample Accessioning screen, as a state with a pure transition
// function: idle → busy → done (with its barcode) or failed (with its message).

export type AccessionState =
  | { kind: 'idle' }
  | { kind: 'busy'; sampleType: string }
  | { kind: 'done'; barcode: string; message: string }
  | { kind: 'failed'; error: string }

export type AccessionEvent =
  | { type: 'start'; sampleType: string }
  | { type: 'succeeded'; barcode: string }
  | { type: 'failed'; error: string }
  /** The success message's time is up. */
  | { type: 'expire' }

export const IDLE: AccessionState = { kind: 'idle' }

export function nextAccession(state: AccessionState, event: AccessionEvent): AccessionState {
  switch (event.type) {
    case 'start':
      // One accession per order at a time: a second click while one runs changes nothing.
      return state.kind === 'busy' ? state : { kind: 'busy', sampleType: event.sampleType }
    case 'succeeded':
      return state.kind === 'busy'
        ? {
            kind: 'done',
            barcode: event.barcode,
            message: `Sample accessioned. Barcode: ${event.barcode}`,
          }
        : state
    case 'failed':
      return state.kind === 'busy' ? { kind: 'failed', error: event.error } : state
    case 'expire':
      return state.kind === 'done' ? IDLE : state
  }
}
