import { describe, expect, it } from 'vitest'
import { ADMIN_NAV, navEntryActive } from './admin-nav'

const routes = ADMIN_NAV.flatMap((g) => g.entries.map((e) => e.route))
const lit = (path: string) => routes.filter((route) => navEntryActive(route, path))

describe('admin navigation highlight', () => {
  it.each([
    ['/admin/dashboard', ['/admin/dashboard']],
    ['/admin/facility/wards', ['/admin/facility/wards']],
    ['/admin/billing/referral/doctors', ['/admin/billing/referral/doctors']],
    ['/admin/system/users/extra', ['/admin/system/users']],
    ['/admin/dashboard/more', []],
    ['/admin/billing/charges-old', []],
  ])('on %s lights %j', (path, expected) => {
    expect(lit(path)).toEqual(expected)
  })

  it('lists the four groups in order with fifteen entries (Hall Displays under Facility)', () => {
    expect(ADMIN_NAV.map((g) => g.title)).toEqual([
      'System',
      'Facility',
      'Billing Config',
      'Catalogues',
    ])
    expect(routes).toHaveLength(15)
    expect(ADMIN_NAV[1]?.entries.map((e) => e.label)).toContain('Hall Displays')
  })
})
