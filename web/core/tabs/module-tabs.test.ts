import { beforeEach, describe, expect, it } from 'vitest'
import { freshPage } from '@/core/testing/setup'
import { useModuleTabs } from './module-tabs'

const A = { name: 'A', render: () => null }
const B = { name: 'B', render: () => null }
const Panel = { name: 'Panel', render: () => null }

beforeEach(freshPage)

function listWith(ids: string[], active?: string) {
  const list = useModuleTabs('test')
  for (const id of ids) list.openTab({ id, label: id.toUpperCase(), component: A })
  if (active) list.activate(active)
  return list
}

describe('openTab', () => {
  it('re-activates an open id without adding a second entry', () => {
    const list = listWith(['a', 'b'])
    list.openTab({ id: 'a', label: 'ignored', component: B })
    expect(list.tabs.map((t) => t.id)).toEqual(['a', 'b'])
    expect(list.activeTabId).toBe('a')
    expect(list.tabs[0]!.component).toBe(B)
    expect(list.tabs[0]!.label).toBe('A')
  })

  it('replaces props only when given, panels and icon whenever mentioned (null counts)', () => {
    const list = useModuleTabs('test')
    list.openTab({
      id: 'x',
      label: 'X',
      component: A,
      props: { id: 1 },
      leftPanel: Panel,
      icon: 'pi pi-user',
    })
    list.openTab({ id: 'x', label: 'X', component: A })
    expect(list.tabs[0]).toMatchObject({ props: { id: 1 }, leftPanel: Panel, icon: 'pi pi-user' })
    list.openTab({
      id: 'x',
      label: 'X',
      component: A,
      props: { id: 2 },
      leftPanel: null,
      icon: undefined,
    })
    expect(list.tabs[0]!.props).toEqual({ id: 2 })
    expect(list.tabs[0]!.leftPanel).toBeNull()
    expect(list.tabs[0]!.icon).toBeUndefined()
    expect('rightPanel' in list.tabs[0]!).toBe(false)
  })

  it('keeps module lists independent', () => {
    listWith(['a'])
    expect(useModuleTabs('other').tabs).toHaveLength(0)
  })
})

describe('closeTab', () => {
  it.each([
    // [open tabs, active, closed, remaining active]
    ['active first of three → new first', ['a', 'b', 'c'], 'a', 'a', 'b'],
    ['active third → second', ['a', 'b', 'c'], 'c', 'c', 'b'],
    ['active middle → the one before', ['a', 'b', 'c'], 'b', 'b', 'a'],
    ['not active → unchanged', ['a', 'b', 'c'], 'c', 'a', 'c'],
    ['last one → none', ['a'], 'a', 'a', null],
    ['unknown id → unchanged', ['a', 'b'], 'b', 'zz', 'b'],
  ])('%s', (_, ids, active, closed, expected) => {
    const list = listWith(ids, active)
    list.closeTab(closed)
    expect(list.activeTabId).toBe(expected)
    expect(list.tabs.map((t) => t.id)).toEqual(ids.filter((id) => id !== closed))
  })

  it('closeAllTabs empties the list', () => {
    const list = listWith(['a', 'b'])
    list.closeAllTabs()
    expect([list.tabs.length, list.activeTabId]).toEqual([0, null])
  })

  it('updateTab merges fields and ignores unknown ids', () => {
    const list = listWith(['a'])
    list.updateTab('a', { label: 'Renamed' })
    list.updateTab('zz', { label: 'nobody' })
    expect(list.tabs.map((t) => t.label)).toEqual(['Renamed'])
  })
})
