/** Lists and figures the patient profile derives from the server's timeline. */
import type { TimelineEvent } from '../types'

/** Events of one kind: those whose type begins with the kind's text, in the server's order. */
export function eventsOfKind(events: readonly TimelineEvent[], kind: string): TimelineEvent[] {
  return events.filter((event) => typeof event.type === 'string' && event.type.startsWith(kind))
}

function eventTime(event: TimelineEvent): number {
  const time = event.event_date ? Date.parse(event.event_date) : NaN
  return Number.isNaN(time) ? -Infinity : time
}

/** OPD and in-patient invoices together, newest first, at most four. */
export function recentBilling(events: readonly TimelineEvent[], limit = 4): TimelineEvent[] {
  return [...eventsOfKind(events, 'OPD_INVOICE'), ...eventsOfKind(events, 'IPD_INVOICE')]
    .sort((a, b) => eventTime(b) - eventTime(a))
    .slice(0, limit)
}

export function recentLabs(events: readonly TimelineEvent[], limit = 4): TimelineEvent[] {
  return eventsOfKind(events, 'LAB_ORDER').slice(0, limit)
}

export interface ProfileCounters {
  visits: number
  admissions: number
  labOrders: number
  prescriptions: number
}

export function profileCounters(events: readonly TimelineEvent[]): ProfileCounters {
  return {
    visits: eventsOfKind(events, 'OPD_VISIT').length,
    admissions: eventsOfKind(events, 'IPD_ADMISSION').length,
    labOrders: eventsOfKind(events, 'LAB_ORDER').length,
    prescriptions: eventsOfKind(events, 'PRESCRIPTION').length,
  }
}

/** "LAB_ORDER" reads "LAB ORDER": the first underscore becomes a space. */
export function eventTypeLabel(type: string | null | undefined): string {
  return (type ?? '').replace('_', ' ')
}

/** The age tag: "0y" for a newborn, nothing when the server knows no age. */
export function ageTag(age: number | null | undefined): string | null {
  return typeof age === 'number' ? `${age}y` : null
}
