// @vitest-environment node
import { expect, it } from 'vitest'
import { userLine } from './user-line'

it.each([
  ['asha', 'NURSE', 'asha (NURSE)'],
  ['asha', null, 'asha (User)'],
  ['Guest', undefined, 'Guest (User)'],
] as const)('%s with role %s reads %s', (name, role, text) => {
  expect(userLine(name, role)).toBe(text)
})
