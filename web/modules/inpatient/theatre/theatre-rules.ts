// The theatre schedule's rules, kept apart from the screens: the booking request and its patient
// side, the wall-time display of a booking, and the lists drawn from a day's schedules.
import type {
  OtSchedule,
  PatientSide,
  PreOpChecklist,
  ScheduleRequest,
  ScheduleStatus,
} from '../types'

/** A fresh booking for `day` (YYYY-MM-DD), starting at 09:00, for the preset admission if any. */
export function newRequest(day: string, presetAdmission?: string): ScheduleRequest {
  return {
    admission_id: presetAdmission ?? '',
    ward_id: '',
    surgeon_id: '',
    anaesthetist_id: '',
    procedure_name: '',
    procedure_code: '',
    ot_type: 'ELECTIVE',
    ot_grade: 'MAJOR',
    anaesthesia_type: 'GENERAL',
    scheduled_at: `${day}T09:00`,
    estimated_duration_mins: 60,
    team: [],
  }
}

/**
 * The request with its patient side chosen: a booking carries an admission or a daycare visit,
 * never both. Back on the in-patient side, a preset admission is the patient again.
 */
export function withSide(
  request: ScheduleRequest,
  side: PatientSide,
  presetAdmission?: string,
): ScheduleRequest {
  const next = { ...request }
  if (side === 'ipd') {
    delete next.opd_visit_id
    if (presetAdmission) next.admission_id = presetAdmission
    else next.admission_id ??= ''
  } else {
    delete next.admission_id
  }
  return next
}

const WALL_TIME = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})/

const timeFormat = new Intl.DateTimeFormat(undefined, {
  hour: '2-digit',
  minute: '2-digit',
  timeZone: 'UTC',
})

/**
 * The start of a booking as two-digit hour and minute. The server keeps the wall time the desk
 * typed; it is formatted as that wall time (through UTC, where no clock change can move it),
 * never read as an instant in the machine's own zone.
 */
export function wallTimeLabel(scheduledAt: string | null | undefined): string {
  const m = WALL_TIME.exec(scheduledAt ?? '')
  if (!m) return ''
  const [y, mo, d, h, mi] = m.slice(1).map(Number) as [number, number, number, number, number]
  return timeFormat.format(new Date(Date.UTC(y, mo - 1, d, h, mi)))
}

/** The day's schedules for one OT ward, in the server's order. */
export function schedulesOfWard(schedules: OtSchedule[], wardId: string): OtSchedule[] {
  return schedules.filter((s) => s.ward_id === wardId)
}

/** The procedures still to be done or under way: SCHEDULED and IN_PROGRESS. */
export function openProcedures(schedules: OtSchedule[]): OtSchedule[] {
  return schedules.filter((s) => s.status === 'SCHEDULED' || s.status === 'IN_PROGRESS')
}

export const EMPTY_CHECKLIST: PreOpChecklist = {
  consent_signed: false,
  fasting_confirmed: false,
  site_marked: false,
  blood_arranged: false,
}

/** The four boxes as saved, absent ones unticked. */
export function checklistOf(schedule: Pick<OtSchedule, 'pre_op_checklist'>): PreOpChecklist {
  return { ...EMPTY_CHECKLIST, ...(schedule.pre_op_checklist ?? {}) }
}

export const CHECKLIST_ITEMS: ReadonlyArray<[keyof PreOpChecklist, string]> = [
  ['consent_signed', 'Consent Signed'],
  ['fasting_confirmed', 'Fasting Confirmed'],
  ['site_marked', 'Site Marked'],
  ['blood_arranged', 'Blood Arranged'],
]

/** The labels of the boxes still unticked, in checklist order. */
export function uncheckedItems(checklist: PreOpChecklist): string[] {
  return CHECKLIST_ITEMS.filter(([key]) => !checklist[key]).map(([, label]) => label)
}

/**
 * The checklist records what was checked before the operation: once the case is completed it
 * is read-only (the server refuses changes then).
 */
export const checklistLocked = (status: string) => status === 'COMPLETED'

/** The one status a procedure may move to next, if any. */
export function nextStatus(status: string): ScheduleStatus | null {
  if (status === 'SCHEDULED') return 'IN_PROGRESS'
  if (status === 'IN_PROGRESS') return 'COMPLETED'
  return null
}

export const canCancel = (status: string) => status === 'SCHEDULED' || status === 'IN_PROGRESS'
export const takesPostOpNotes = (status: string) =>
  status === 'IN_PROGRESS' || status === 'COMPLETED'

/** Case-insensitive "contains" over some fields; an empty text matches nothing. */
export function matching<T>(rows: T[], text: string, fields: (row: T) => unknown[]): T[] {
  const needle = text.trim().toLowerCase()
  if (!needle) return []
  return rows.filter((row) =>
    fields(row).some((v) => typeof v === 'string' && v.toLowerCase().includes(needle)),
  )
}

/** The status as people read it: "IN PROGRESS". */
export const statusLabel = (status: string) => status.replace(/_/g, ' ')

/** The colour of a status: blue, amber, green, red, or neutral for anything else. */
export function statusSeverity(status: string): 'info' | 'warn' | 'success' | 'danger' | 'default' {
  switch (status) {
    case 'SCHEDULED':
      return 'info'
    case 'IN_PROGRESS':
      return 'warn'
    case 'COMPLETED':
      return 'success'
    case 'CANCELLED':
      return 'danger'
    default:
      return 'default'
  }
}
