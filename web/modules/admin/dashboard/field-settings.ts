import type { FieldSetting } from '../types'

// The registration field editor's rows: the settings in display order, with a section header
// wherever a row's section differs from the row before it.

export const SECTION_LABELS: Record<string, string> = {
  core: 'Core Identity',
  contact: 'Contact Details',
  identity: 'Identity Documents',
  insurance: 'Insurance',
  marketing: 'Attribution',
  additional: 'Additional Details',
}

export function sectionLabel(section: string): string {
  return SECTION_LABELS[section] ?? section
}

/** A copy sorted by display order (stable: equal orders keep the server's order). */
export function sortedForEditing(settings: readonly FieldSetting[]): FieldSetting[] {
  return settings
    .map((setting) => ({ ...setting }))
    .sort((a, b) => a.display_order - b.display_order)
}

export type EditorRow =
  | { kind: 'header'; key: string; label: string }
  | { kind: 'field'; key: string; setting: FieldSetting }

export function editorRows(settings: readonly FieldSetting[]): EditorRow[] {
  const rows: EditorRow[] = []
  let previous: string | null = null
  settings.forEach((setting, index) => {
    if (setting.section !== previous) {
      rows.push({ kind: 'header', key: `h${index}`, label: sectionLabel(setting.section) })
      previous = setting.section
    }
    rows.push({ kind: 'field', key: setting.field_key, setting })
  })
  return rows
}

/** "first_name" reads "First Name" in the editor. */
export function fieldLabel(key: string): string {
  return key
    .split('_')
    .map((part) => (part === '' ? part : part[0]!.toUpperCase() + part.slice(1)))
    .join(' ')
}
