// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { pdfFileName, withDocumentPolicy } from './index'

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

describe('pdfFileName', () => {
  it.each([
    ['Lab report BC-12 Asha Rao', 'Lab report BC-12 Asha Rao.pdf'],
    ['Lab report  BC-12   ', 'Lab report BC-12.pdf'],
    ['../etc/passwd', '.. etc passwd.pdf'],
    ['Summary.PDF', 'Summary.PDF'],
    ['a\u0000b:c', 'a b c.pdf'],
    ['', 'Document.pdf'],
  ])('%j → %j', (name, file) => {
    expect(pdfFileName(name)).toBe(file)
  })
})
