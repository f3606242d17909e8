import { describe, expect, it } from 'vitest'
import type { FieldSetting } from '../types'
import { editorRows, sectionLabel, sortedForEditing } from './field-settings'

const setting = (field_key: string, section: string, display_order: number): FieldSetting => ({
  field_key,
  section,
  display_order,
  is_visible: true,
  is_required: false,
})

describe('registration field editor rows', () => {
  it('starts a header wherever the section changes, so interleaved orders repeat headers', () => {
    const rows = editorRows(
      sortedForEditing([
        setting('phone', 'contact', 5),
        setting('first_name', 'core', 0),
        setting('gender', 'core', 10),
        setting('dob', 'core', 3),
      ]),
    )
    expect(rows.map((r) => (r.kind === 'header' ? `# ${r.label}` : r.setting.field_key))).toEqual([
      '# Core Identity',
      'first_name',
      'dob',
      '# Contact Details',
      'phone',
      '# Core Identity',
      'gender',
    ])
  })

  it('keeps unknown sections as they are and copies rather than sorts in place', () => {
    const original = [setting('b', 'custom', 2), setting('a', 'marketing', 1)]
    const sorted = sortedForEditing(original)
    expect(sorted.map((s) => s.field_key)).toEqual(['a', 'b'])
    expect(original[0]!.field_key).toBe('b')
    expect(sectionLabel('custom')).toBe('custom')
    expect(sectionLabel('marketing')).toBe('Attribution')
  })
})
