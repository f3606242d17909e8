import { mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { afterAll, describe, expect, it } from 'vitest'
import { changedFiles, modificationTimes, runSync } from './support'

// Test reports, tool bookkeeping and build locks change on every run; they are not build outputs.
const notOutputs = [
  /^build\/(test-results|playwright-results|screenshot-results|Testing|\.web-tmp)$/,
  /^build\/\.ninja_(log|deps)$/,
]

describe('make build', () => {
  it('does no work the second time when nothing changed', () => {
    const first = runSync('make', ['build'])
    expect(first.status, first.stdout + first.stderr).toBe(0)
    const before = modificationTimes(['build', 'web/dist'], notOutputs)

    const second = runSync('make', ['build'])
    expect(second.status, second.stdout + second.stderr).toBe(0)
    expect(changedFiles(before, modificationTimes(['build', 'web/dist'], notOutputs))).toEqual([])
    expect(before.has('web/dist/index.html') && before.has('build/desktop/velkor-one')).toBe(true)
  })
})

describe('scripts/build-web.sh', () => {
  const fixture = mkdtempSync(join(tmpdir(), 'velkor-broken-client-'))
  afterAll(() => rmSync(fixture, { recursive: true, force: true }))

  it('leaves the previous web/dist as it was when the build fails', () => {
    // A client whose entry imports a file that does not exist.
    writeFileSync(join(fixture, 'index.html'), '<script type="module" src="./main.ts"></script>\n')
    writeFileSync(join(fixture, 'main.ts'), "import './missing-module'\n")
    const before = modificationTimes(['web/dist'])

    const result = runSync('scripts/build-web.sh', ['web/dist', fixture])
    expect(result.status).not.toBe(0)
    expect(result.stdout + result.stderr).toContain('missing-module') // vite itself failed
    expect(result.stderr).toContain('the build failed; web/dist is unchanged')
    expect(changedFiles(before, modificationTimes(['web/dist']))).toEqual([])
  })
})
