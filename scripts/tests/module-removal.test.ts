import {
  cpSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  renameSync,
  rmSync,
  symlinkSync,
} from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { afterAll, describe, expect, it } from 'vitest'
import { repo, runSync } from './support'

// Core finds the modules' descriptors at build time and a module uses another only through that
// module's public file, so a module folder that no other module's public import names can be
// taken away and the client still type-checks. Checked on a copy of web/.

const copy = mkdtempSync(join(tmpdir(), 'velkor-modules-removed-'))
const web = join(copy, 'web')
const modulesDir = join(web, 'modules')
const aside = join(copy, 'aside')

function sources(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true, recursive: true })
    .filter((entry) => entry.isFile() && /\.(ts|vue)$/.test(entry.name))
    .map((entry) => join(entry.parentPath, entry.name))
}

/** The modules of the copy that no other module imports (through its public file). */
function unusedModules(): string[] {
  const names = readdirSync(modulesDir, { withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .map((entry) => entry.name)
  const used = new Set<string>()
  for (const user of names) {
    const text = sources(join(modulesDir, user))
      .map((file) => readFileSync(file, 'utf8'))
      .join('\n')
    for (const name of names) {
      const publicImport = new RegExp(`['"](?:@/modules/|(?:\\.\\./)+)${name}/public`)
      if (name !== user && publicImport.test(text)) used.add(name)
    }
  }
  return names.filter((name) => !used.has(name))
}

/** Type-checks the copy with `names` moved out of web/modules, then puts them back. */
function typeCheckWithout(names: string[]) {
  for (const name of names) renameSync(join(modulesDir, name), join(aside, name))
  try {
    const check = runSync(join(repo, 'node_modules/.bin/vue-tsc'), [
      '--noEmit',
      '-p',
      join(web, 'tsconfig.json'),
    ])
    expect(check.status, `without ${names.join(', ')}:\n${check.stdout}${check.stderr}`).toBe(0)
  } finally {
    for (const name of names) renameSync(join(aside, name), join(modulesDir, name))
  }
}

describe('a module folder can be removed', () => {
  cpSync(join(repo, 'web'), web, {
    recursive: true,
    filter: (path) => !/[\\/]web[\\/]dist([\\/]|$)/.test(path),
  })
  symlinkSync(join(repo, 'node_modules'), join(copy, 'node_modules'))
  mkdirSync(aside)
  afterAll(() => rmSync(copy, { recursive: true, force: true }))

  it('type-checks without the reception module, whose patient search others once used', () => {
    typeCheckWithout(['reception'])
  })

  it('type-checks without the billing module, whose tabs the laboratory and census show', () => {
    typeCheckWithout(['billing'])
  })

  it('type-checks without every module that no other module uses', () => {
    const removed = unusedModules()
    expect(removed).toEqual(expect.arrayContaining(['reception', 'pharmacy', 'billing']))
    typeCheckWithout(removed)
  })
})
