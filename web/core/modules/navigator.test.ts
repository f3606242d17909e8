import { flushPromises } from '@vue/test-utils'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { setRouter } from '@/core/router/instance'
import { useModuleTabs } from '@/core/tabs/module-tabs'
import { freshPage } from '@/core/testing/setup'
import { defineModule } from './define'
import { navigateTo } from './navigator'
import { setModulesForTests } from './registry'

const Census = { name: 'Census', render: () => null }
const Page = { render: () => null }

beforeEach(async () => {
  freshPage()
  setModulesForTests([
    defineModule({
      id: 'ipd',
      routes: [{ path: '/ipd', component: Page }],
      targets: {
        census: {
          tabId: (o) => `ipd.census.${String(o.id)}`,
          label: (o) => `Census - ${String(o.id)}`,
          component: async () => ({ default: Census }),
          props: (o) => ({ id: o.id }),
        },
        admit: {
          tabId: 'ipd.admit',
          label: 'Admit Patient',
          component: async () => Page,
          leftPanel: null,
          rightPanel: null,
        },
      },
    }),
  ])
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [
      { path: '/', component: Page },
      { path: '/ipd', component: Page },
      { path: '/reception', component: Page },
    ],
  })
  setRouter(router)
  await router.push('/reception')
})

describe('navigateTo', () => {
  it('goes to the module page and opens the target as the active tab, once', async () => {
    await navigateTo('ipd', 'census', { id: 'ADM-7' })
    await navigateTo('ipd', 'census', { id: 'ADM-7' })
    const list = useModuleTabs('ipd')
    expect(list.tabs.map((t) => [t.id, t.label])).toEqual([['ipd.census.ADM-7', 'Census - ADM-7']])
    expect(list.tabs[0]).toMatchObject({ component: Census, props: { id: 'ADM-7' } })
    expect('leftPanel' in list.tabs[0]!).toBe(false) // the module's default panel
    expect(list.activeTabId).toBe('ipd.census.ADM-7')
  })

  it('marks panels a target explicitly has none of', async () => {
    await navigateTo('ipd', 'admit')
    expect(useModuleTabs('ipd').tabs[0]).toMatchObject({ leftPanel: null, rightPanel: null })
  })

  it('an unknown target only switches to the page', async () => {
    const { getRouter } = await import('@/core/router/instance')
    await navigateTo('ipd', 'nowhere')
    expect(getRouter().currentRoute.value.path).toBe('/ipd')
    expect(useModuleTabs('ipd').tabs).toHaveLength(0)
  })

  it('a module that is not installed stays where it is, opens nothing and logs a warning', async () => {
    const { getRouter } = await import('@/core/router/instance')
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    await navigateTo('pharmacy', 'dispense')
    expect(getRouter().currentRoute.value.path).toBe('/reception')
    expect(useModuleTabs('pharmacy').tabs).toHaveLength(0)
    expect(warn).toHaveBeenCalledWith(
      '[ModuleNavigator] Navigation target module "pharmacy" not configured.',
    )
  })

  it('a tab screen that cannot be loaded shows the error screen, not the crash overlay', async () => {
    const { getRouter } = await import('@/core/router/instance')
    vi.spyOn(console, 'error').mockImplementation(() => {})
    getRouter().addRoute({ path: '/error', name: 'AppError', component: Page })
    setModulesForTests([
      defineModule({
        id: 'ipd',
        targets: {
          admit: {
            tabId: 'ipd.admit',
            label: 'Admit',
            component: () =>
              Promise.reject(new TypeError('Failed to fetch dynamically imported module')),
          },
        },
      }),
    ])
    await expect(navigateTo('ipd', 'admit')).resolves.toBeUndefined()
    await flushPromises()
    const route = getRouter().currentRoute.value
    expect(route.name).toBe('AppError')
    expect(route.query.msg).toBe('Failed to fetch dynamically imported module')
    expect(useModuleTabs('ipd').tabs).toHaveLength(0)
  })

  it('opens the tab on the page the descriptor names', async () => {
    const { getRouter } = await import('@/core/router/instance')
    setModulesForTests([
      defineModule({
        id: 'opd',
        page: '/ipd',
        targets: { queue: { tabId: 'q', label: 'Queue', component: async () => Page } },
      }),
    ])
    await navigateTo('opd', 'queue')
    expect(getRouter().currentRoute.value.path).toBe('/ipd')
    expect(useModuleTabs('opd').activeTabId).toBe('q')
  })
})
