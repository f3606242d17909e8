import { describe, expect, it } from 'vitest'
import type { StaffUser } from '../types'
import { auditDetailsText, auditUserName, staffLookup } from './audit-display'

const users = staffLookup([
  { id: 'u1', name: 'Anita Desai', email: null, role: 'ADMIN', is_active: true } as StaffUser,
])

describe('audit display', () => {
  it.each([
    [null, 'System'],
    ['', 'System'],
    [undefined, 'System'],
    ['u1', 'Anita Desai'],
    ['gone', 'Unknown User'],
  ])('user %j reads %s', (userId, expected) => {
    expect(auditUserName(userId, users)).toBe(expected)
  })

  it.each([
    [undefined, '-'],
    [null, '-'],
    [
      { role: { from: 'NURSE', to: 'ADMIN' }, a: 1 },
      '{"role":{"from":"NURSE","to":"ADMIN"},"a":1}',
    ],
    [['x', 2], '["x",2]'],
    ['plain', 'plain'],
  ])('details %j read %s', (details, expected) => {
    expect(auditDetailsText(details)).toBe(expected)
  })
})
