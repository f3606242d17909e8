// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { addModuleRoutes, coreRoutes } from '@/core/router/routes'
import { parseKeys } from '@/core/shortcuts/shortcuts'
import { menuIdOf, pageOf, targetIn, type ModuleDescriptor, type NavAction } from './define'
import { loadModules } from './registry'

// Walks every installed module: each menu entry, shortcut, palette entry and navigator call must
// name an address or target that exists, so that no button leads to the error screen. A target
// of a module that is not installed is allowed only where the frame disables it (descriptor
// actions) or through navLink (buttons disabled until the module is there).

// As the page loads them: after start-up, into a router that has core's screens only.
const installed = await loadModules()
const router = createRouter({ history: createMemoryHistory(), routes: coreRoutes() })
addModuleRoutes(router, installed)
const byId = new Map(installed.map((m) => [m.id, m]))

function routeExists(path: string): boolean {
  const { matched } = router.resolve(path)
  return matched.length > 0 && !matched.some((record) => record.meta.missing)
}

function problem(action: NavAction, owner: ModuleDescriptor): string | null {
  if ('to' in action) return routeExists(action.to) ? null : `no route ${action.to}`
  if ('appTab' in action) {
    return routeExists(action.appTab.path) ? null : `no route ${action.appTab.path}`
  }
  const module = byId.get(action.module ?? owner.id)
  if (!module) return null // shown disabled until that module is installed
  return targetIn(installed, module.id, action.open)
    ? null
    : `no target ${module.id}/${action.open}`
}

function actionsOf(m: ModuleDescriptor): [string, NavAction][] {
  return [
    ...(m.menu?.items ?? []).flatMap((i) => (i === 'separator' ? [] : [[i.id, i.action]])),
    ...(m.shortcuts ?? []).map((s) => [s.keys, s.action]),
    ...(m.palette ?? []).map((p) => [`palette ${p.label}`, p.action]),
  ] as [string, NavAction][]
}

// Literal navigator calls in the modules' code: navigateTo('m', 't') and navLink('m', 't').
const sources = import.meta.glob<string>('../../modules/*/**/*.{ts,vue}', {
  query: '?raw',
  import: 'default',
  eager: true,
})
const CALL = /\b(navigateTo|navLink)\(\s*'([^']+)'\s*,\s*'([^']+)'/g
const calls = Object.entries(sources)
  .filter(([file]) => !file.endsWith('.test.ts'))
  .flatMap(([file, text]) =>
    [...text.matchAll(CALL)].map((m) => ({ file, fn: m[1]!, module: m[2]!, target: m[3]! })),
  )

describe('installed modules', () => {
  it('are found, with distinct ids, menu ids and pages', () => {
    expect(installed.length).toBeGreaterThan(0)
    for (const key of [(m: ModuleDescriptor) => m.id, menuIdOf, pageOf]) {
      const values = installed.map(key)
      expect(new Set(values).size).toBe(values.length)
    }
    for (const m of installed) expect(routeExists(pageOf(m)), pageOf(m)).toBe(true)
  })

  it.each(installed.map((m) => [m.id, m] as const))(
    '%s: every menu entry, shortcut and palette entry has a target',
    (_, m) => {
      const problems = actionsOf(m)
        .map(([name, action]) => [name, problem(action, m)])
        .filter(([, p]) => p !== null)
      expect(problems).toEqual([])
      for (const item of m.menu?.items ?? []) {
        if (item !== 'separator') expect(item.id.startsWith(`${menuIdOf(m)}.`), item.id).toBe(true)
      }
    },
  )

  it('bind each key once', () => {
    const keys = installed.flatMap((m) => (m.shortcuts ?? []).map((s) => parseKeys(s.keys)))
    const texts = keys.map((k) => `${k.shift}+${k.key}`)
    expect(new Set(texts).size).toBe(texts.length)
    for (const k of keys) expect(k.key).toMatch(/^[a-z0-9]$/)
  })

  // The frame's shortcut table: key, the active module it sets, what it does, who may use it.
  it.each([
    ['Ctrl+Shift+R', 'reception', { to: '/home' }, undefined],
    ['Ctrl+Shift+C', 'ruzodoruzo', { to: '/opd' }, undefined],
    ['Ctrl+Shift+I', 'zuruvav', { to: '/ipd' }, undefined],
    ['Ctrl+Shift+M', 'zirirave', { to: '/pharmacy' }, undefined],
    ['Ctrl+Shift+L', 'zodoza', { to: '/lab' }, undefined],
    ['Ctrl+Shift+A', 'admin', { to: '/admin/dashboard' }, ['ADMIN']],
    ['Ctrl+Shift+P', 'reception', { open: 'register' }, undefined],
    ['Ctrl+Q', 'ruzodoruzo', { open: 'queue' }, undefined],
    ['Ctrl+D', 'ruzodoruzo', { open: 'dirirar' }, undefined],
    ['Ctrl+B', 'zuruvav', { to: '/ipd' }, undefined],
    ['Ctrl+G', 'zirirave', { open: 'dispense' }, undefined],
  ] as const)('bind %s for %s', (keys, menuId, action, roles) => {
    const owner = installed.find((m) => menuIdOf(m) === menuId)
    const bound = owner?.shortcuts?.find((s) => s.keys === keys)
    expect(bound?.action).toEqual(action)
    expect(bound?.roles).toEqual(roles)
  })

  it('call the navigator only with targets that exist (navLink for modules still to come)', () => {
    expect(calls.length).toBeGreaterThan(0)
    const problems = calls.filter(({ fn, module, target }) => {
      const m = byId.get(module)
      if (!m) return fn !== 'navLink'
      return !targetIn(installed, module, target)
    })
    expect(problems).toEqual([])
  })
})
