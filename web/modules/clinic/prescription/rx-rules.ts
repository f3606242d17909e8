import type { FormularyDrug, QueueRow, RxLine } from '../types'

/** A formulary drug as a new line: its first standard strength, 1-0-1 for 5 days. */
export function lineFromDrug(drug: FormularyDrug): RxLine {
  return {
    drugName: drug.name,
    dosage: drug.standard_doses?.[0]?.strength ?? '',
    frequency: '1-0-1',
    duration: '5 Days',
    instructions: '',
    drugId: drug.id,
  }
}

export function emptyLine(): RxLine {
  return { drugName: '', dosage: '', frequency: '', duration: '', instructions: '' }
}

/** The printed prescription: the opened queue row as received and the lines in table order. */
export function rxPayload(
  row: QueueRow,
  items: readonly RxLine[],
): { patient: QueueRow; items: RxLine[] } {
  // The catalogue id is the desk's own, for the safety check; the printout has no use for it.
  return { patient: row, items: items.map(({ drugId: _drugId, ...line }) => ({ ...line })) }
}

export function inStock(drug: FormularyDrug): boolean {
  return (drug.stock ?? 0) > 0
}
