// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest'
import { formatDateTime } from '@/core/format/format'
import type { RegisterEntry } from '../types'
import { registerCsv, registerFile, registerFileName } from './register-csv'

afterEach(() => {
  vi.useRealTimers()
})

const entry = (over: Partial<RegisterEntry>): RegisterEntry => ({
  dispensed_at: '2026-03-05T04:15:00.000Z',
  drug_name: 'Alprax',
  schedule_class: 'H1',
  patient_name: 'Ramesh Kulkarni',
  doctor_name: 'Dr. S. Gokhale',
  quantity: 10,
  ...over,
})

describe('schedule register CSV', () => {
  it('writes the header and one quoted line per entry, joined by LF', () => {
    const csv = registerCsv([entry({}), entry({ doctor_name: null, quantity: 2 })])
    const lines = csv.split('\n')
    expect(lines[0]).toBe('Date,Drug Name,Schedule,Patient,Doctor,Quantity')
    const date = formatDateTime('2026-03-05T04:15:00.000Z')
    expect(date).toContain(',') // the date field carries a comma and must stay one field
    expect(lines[1]).toBe(`"${date}","Alprax",H1,"Ramesh Kulkarni","Dr. S. Gokhale",10`)
    expect(lines[2]).toBe(`"${date}","Alprax",H1,"Ramesh Kulkarni",,2`)
    expect(csv.endsWith('\n')).toBe(false)
    expect(csv).not.toContain('\r')
  })

  it.each([
    ['Rao "Bunty" K', '"Rao ""Bunty"" K"'],
    ['=HYPERLINK("x")', `"'=HYPERLINK(""x"")"`],
    ['+91 98', `"'+91 98"`],
    ['-2+3', `"'-2+3"`],
    ['@SUM(A1)', `"'@SUM(A1)"`],
    ['\tTab', `"'\tTab"`],
    ['राम शर्मा', '"राम शर्मा"'],
  ])('writes the patient %j as %s', (name, cell) => {
    const date = formatDateTime('2026-03-05T04:15:00.000Z')
    expect(registerCsv([entry({ patient_name: name })]).split('\n')[1]).toBe(
      `"${date}","Alprax",H1,${cell},"Dr. S. Gokhale",10`,
    )
  })

  it("names the file by the facility's day, not the workstation's", () => {
    vi.useFakeTimers()
    vi.setSystemTime(new Date('2026-03-04T23:30:00Z'))
    expect(registerFileName('2026-03-05')).toBe('schedule_register_2026-03-05.csv')
  })

  it('downloads UTF-8 bytes after a byte-order mark', async () => {
    const file = registerFile([entry({ patient_name: 'राम' })])
    expect(file.type).toBe('text/csv;charset=utf-8;')
    const bytes = new Uint8Array(await file.arrayBuffer())
    expect([...bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf])
    expect([...bytes.slice(3, 7)]).toEqual([...new TextEncoder().encode('Date')])
    const text = new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes)
    expect(text.startsWith('\uFEFFDate,')).toBe(true)
    expect(text).toContain('"राम"')
  })
})
