// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { decodeJwtPayload, isJwtExpired, jwtExp } from './jwt'

// base64url of the JSON text, written by hand so the tables show the exact characters.
const b64url = (json: string) =>
  Buffer.from(json, 'utf8').toString('base64').replace(/\+/g, '-').replace(/\//g, '_')
const token = (payloadPart: string) => `eyJhbGciOiJIUzI1NiJ9.${payloadPart}.sig`

describe('decodeJwtPayload', () => {
  it.each([
    // these payloads encode with base64url's "-" and "_" (checked below)
    ['payload with - in its base64url form', b64url('{"exp":1,"n":"~>"}'), { exp: 1, n: '~>' }],
    ['payload with _ in its base64url form', b64url('{"exp":1,"n":"??"}'), { exp: 1, n: '??' }],
    ['padding removed', b64url('{"exp":3}').replace(/=+$/, ''), { exp: 3 }],
    ['padding kept', b64url('{"exp":44}'), { exp: 44 }],
    ['non-ASCII text', b64url('{"exp":5,"name":"Ānanya"}'), { exp: 5, name: 'Ānanya' }],
  ])('%s', (_, part, expected) => {
    expect(part).toMatch(/^[A-Za-z0-9_=-]+$/)
    expect(decodeJwtPayload(token(part))).toEqual(expected)
  })

  it('really exercises the url-safe characters', () => {
    expect(b64url('{"exp":1,"n":"~>"}')).toContain('-')
    expect(b64url('{"exp":1,"n":"??"}')).toContain('_')
  })

  it.each([
    ['no dots', 'garbage'],
    ['empty payload', 'a..b'],
    ['not base64url', token('!!!')],
    ['standard base64 "+"', token('eyJleHAiOjF9+')],
    ['not JSON', token(b64url('hello'))],
    ['JSON but not an object', token(b64url('[1,2]'))],
    ['impossible length', token('abcde')],
  ])('gives null for %s', (_, text) => {
    expect(decodeJwtPayload(text)).toBeNull()
  })
})

describe('isJwtExpired', () => {
  const now = 1_800_000_000_000
  const withExp = (exp: unknown) => token(b64url(JSON.stringify({ exp })))

  it.each([
    ['exp in the future', withExp(now / 1000 + 60), false],
    ['exp exactly now (not yet passed)', withExp(now / 1000), false],
    ['exp one second ago', withExp(now / 1000 - 1), true],
    ['exp missing', token(b64url('{"sub":"x"}')), true],
    ['exp not a number', withExp('soon'), true],
    ['undecodable token', 'not-a-token', true],
  ])('%s → %s', (_, text, expired) => {
    expect(isJwtExpired(text, now)).toBe(expired)
  })

  it('reads exp in seconds', () => {
    expect(jwtExp(withExp(1234))).toBe(1234)
  })
})
