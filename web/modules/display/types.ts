/** A department on the display, with the room its patients go to. */
export interface DisplayDepartment {
  department_id: string
  name: string
  room: string
}

export interface DisplayRecord {
  id: string
  name: string
  departments: DisplayDepartment[]
}

/** A call-out language: BCP 47 tag and its sentence with {token} and {room}. */
export interface CallLanguage {
  lang: string
  template: string
}

/** What a paired display knows about itself. */
export interface DisplayConfig {
  display: DisplayRecord
  facility: { name: string; utc_offset_minutes: number }
  languages: CallLanguage[]
}

/** A row of a display's queue: the token and at most a first name and an initial. */
export interface DisplayQueueRow {
  token_number: number
  token_status: string
  display_name: string
  is_priority: boolean
  /** The token's latest call, numbered by the server; null unless it is called now. */
  call_id: number | null
  called_at: string | null
}
