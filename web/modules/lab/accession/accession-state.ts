// One order's accession on the Sample Accessioning screen, as a state with a pure transition
// function: idle → busy → done (with the label of the sample it made) or failed (with its
// message). The label lives with its order's state, so each card prints its own sample.
import type { LabelData } from '../types'

export type AccessionState =
  | { kind: 'idle' }
  | { kind: 'busy'; sampleType: string }
  | { kind: 'done'; label: LabelData; message: string }
  | { kind: 'failed'; error: string }

export type AccessionEvent =
  | { type: 'start'; sampleType: string }
  | { type: 'succeeded'; label: LabelData }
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
            label: event.label,
            message: `Sample accessioned. Barcode: ${event.label.barcode}`,
          }
        : state
    case 'failed':
      return state.kind === 'busy' ? { kind: 'failed', error: event.error } : state
    case 'expire':
      return state.kind === 'done' ? IDLE : state
  }
}
