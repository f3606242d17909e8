// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { withDocumentPolicy } from './index'

describe('server documents', () => {
  it.each([
    [
      '<html><head><title>Slip</title></head><body>x</body></html>',
      /^<html><head><meta http-equiv="Content-Security-Policy"/,
    ],
    [
      '<!doctype html><html lang="en"><HEAD class="a"><title>R</title>',
      /<HEAD class="a"><meta http-equiv="Content-Security-Policy"/,
    ],
    [
      '<p>fragment</p>',
      /^<!doctype html><html><head><meta http-equiv="Content-Security-Policy"[^>]*><\/head><body><p>fragment<\/p>/,
    ],
  ])('puts the no-script policy first in the head of %s', (html, expected) => {
    const out = withDocumentPolicy(html)
    expect(out).toMatch(expected)
    expect(out).toContain("default-src 'none'")
    expect(out).not.toMatch(/script-src/)
  })
})
