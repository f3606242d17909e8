import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { fakeFetch } from '@/core/testing/fake-fetch'
import { installFakeHost, removeFakeHost } from '@/core/testing/fake-host'
import { freshPage, storeSession } from '@/core/testing/setup'

const announced = vi.hoisted(() => [] as unknown[])
vi.mock('primevue/toasteventbus', () => ({
  default: { emit: (_event: string, message: unknown) => announced.push(message) },
}))
vi.mock('@/core/toast-area', () => ({ whenToastAreaReady: (show: () => void) => show() }))

const {
  printFailureText,
  printIpdFinalBill,
  printPage,
  printReceipt,
  printTokenSlip,
  printWristband,
} = await import('./print')
const { printNoticeText } = await import('./print-notice')
const { forgetPrintFacility, offsetZone } = await import('./print-facility')

beforeEach(() => {
  freshPage()
  forgetPrintFacility()
})
afterEach(() => {
  removeFakeHost()
  vi.unstubAllGlobals()
  announced.length = 0
})

describe('printing through the host', () => {
  it('sends each document as JSON text and announces where it went', async () => {
    const host = installFakeHost({
      ops: {
        print_receipt: () => ({ printer: 'Counter', title: 'Receipt OPD-1' }),
        print_ipd_final_bill: () => ({
          file: '/home/desk/Downloads/Final Bill IPD-2.pdf',
          title: 'Final Bill IPD-2',
        }),
      },
    })
    await printReceipt({ invoice_number: 'OPD-1', total_amount: '10.00' })
    await printIpdFinalBill('adm-2', { invoice: { status: 'FINAL' }, charges: [] })
    expect(host.invoke.mock.calls).toEqual([
      ['print_receipt', { receiptJson: '{"invoice_number":"OPD-1","total_amount":"10.00"}' }],
      [
        'print_ipd_final_bill',
        { admissionId: 'adm-2', accountJson: '{"invoice":{"status":"FINAL"},"charges":[]}' },
      ],
    ])
    expect(announced).toEqual([
      expect.objectContaining({
        summary: 'Printed',
        detail: '"Receipt OPD-1" was sent to the printer Counter.',
      }),
      expect.objectContaining({
        summary: 'Saved as PDF',
        detail: 'No printer is set for this document: saved as Final Bill IPD-2.pdf in Downloads.',
        data: { openFile: '/home/desk/Downloads/Final Bill IPD-2.pdf' },
      }),
    ])
  })

  it("rejects with the host's reason and announces nothing", async () => {
    installFakeHost({
      ops: {
        print_wristband: () => {
          throw new Error('Printer "Ward 3" is out of paper')
        },
      },
    })
    const failure = await printWristband({ mrn: 'VK-1' }).catch((e: unknown) => e)
    expect(printFailureText('The wristband could not be printed.', failure)).toBe(
      'The wristband could not be printed. Printer "Ward 3" is out of paper',
    )
    expect(printFailureText('The wristband could not be printed.', 'x')).toBe(
      'The wristband could not be printed.',
    )
    expect(announced).toEqual([])
  })

  it("sends the signed-in user's facility name and time zone with every command", async () => {
    storeSession('token', null, { username: 'r', role: 'RECEPTIONIST', facilityId: 'fac-2' })
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    const net = fakeFetch({
      'GET /api/v1/facilities': [
        { status: 503, body: { error: 'busy' } },
        {
          body: {
            data: [
              { id: 'fac-1', name: 'Other Branch', utc_offset_minutes: 0 },
              { id: 'fac-2', name: 'Velkor Pune', utc_offset_minutes: 330 },
            ],
          },
        },
      ],
    })
    const host = installFakeHost({
      ops: { print_receipt: () => null, print_token_slip: () => null },
    })
    // A failed lookup never stops the paper: the host's own default zone applies.
    await printReceipt({ invoice_number: 'OPD-1' })
    expect(warn).toHaveBeenCalled()
    await printReceipt({ invoice_number: 'OPD-2' })
    await printTokenSlip({ token_number: 7 })
    const facilityJson = JSON.stringify({ name: 'Velkor Pune', timeZone: 'UTC+05:30' })
    const prints = host.invoke.mock.calls.filter(([op]) => String(op).startsWith('print_'))
    expect(prints).toEqual([
      ['print_receipt', { receiptJson: '{"invoice_number":"OPD-1"}' }],
      ['print_receipt', { receiptJson: '{"invoice_number":"OPD-2"}', facilityJson }],
      ['print_token_slip', { tokenJson: '{"token_number":7}', facilityJson }],
    ])
    expect(net.calls).toHaveLength(2)
  })

  it.each([
    [330, 'UTC+05:30'],
    [345, 'UTC+05:45'],
    [-300, 'UTC-05:00'],
    [0, 'UTC+00:00'],
  ])('writes an offset of %i minutes as %s', (minutes, zone) => {
    expect(offsetZone(minutes)).toBe(zone)
  })

  it.each([
    [
      { printer: 'Counter', title: 'Receipt OPD-1', printed: true },
      '"Receipt OPD-1" was printed on Counter.',
    ],
    [
      { printer: 'Counter', title: 'Receipt OPD-1' },
      '"Receipt OPD-1" was sent to the printer Counter.',
    ],
    [
      {
        printer: 'Counter',
        title: 'Receipt OPD-1',
        waiting: '"Receipt OPD-1" is held at the printer "Counter".',
      },
      '"Receipt OPD-1" is held at the printer "Counter". It prints once the printer takes it.',
    ],
  ])('tells where a printed document went: %j', (outcome, text) => {
    expect(printNoticeText(outcome)).toBe(text)
  })

  it('names the file without its folder', () => {
    expect(printNoticeText({ file: '/a/b/Token 17.pdf', title: 'Token 17' })).toContain(
      'saved as Token 17.pdf in Downloads',
    )
  })
})

const afterprint = () => window.dispatchEvent(new Event('afterprint'))

describe('the page print that ends a print style', () => {
  beforeEach(() => vi.useFakeTimers())
  afterEach(() => vi.useRealTimers())

  it('in a browser, ends with the "afterprint" sent inside print()', () => {
    vi.stubGlobal('print', afterprint)
    const end = vi.fn()
    printPage(end)
    expect(end).toHaveBeenCalledTimes(1)
    afterprint()
    expect(end).toHaveBeenCalledTimes(1)
  })

  it('in the desktop host, ends with the print that follows print(), not one sent inside it', () => {
    installFakeHost({ ops: {} })
    vi.stubGlobal('print', afterprint)
    const end = vi.fn()
    printPage(end)
    expect(end).not.toHaveBeenCalled()
    afterprint()
    expect(end).toHaveBeenCalledTimes(1)
  })

  it('ends a print that never reports its end', () => {
    vi.stubGlobal('print', () => {})
    const end = vi.fn()
    printPage(end)
    vi.advanceTimersByTime(60_000)
    expect(end).toHaveBeenCalledTimes(1)
  })
})
