import { mount } from '@vue/test-utils'
import { beforeEach, describe, expect, it } from 'vitest'
import { defineComponent, h, nextTick, ref } from 'vue'
import { useModuleStore } from '@/core/modules/module-store'
import { useModuleTabs } from '@/core/tabs/module-tabs'
import { freshPage } from '@/core/testing/setup'
import ModuleWorkspace from './ModuleWorkspace.vue'

const named = (name: string) =>
  defineComponent({ name, props: ['id'], render: () => h('div', { class: name }, name) })
const Dashboard = named('dash')
const DefaultLeft = named('default-left')
const DefaultRight = named('default-right')
const Counter = defineComponent({
  name: 'TabCounter',
  setup() {
    const n = ref(0)
    return () => h('button', { class: 'counter', onClick: () => n.value++ }, String(n.value))
  },
})

beforeEach(freshPage)

function mountWorkspace() {
  return mount(ModuleWorkspace, {
    props: {
      tabs: 'ipd',
      navId: 'zuruvav',
      dashboard: Dashboard,
      defaultLeftPanel: DefaultLeft,
      defaultRightPanel: DefaultRight,
    },
  })
}
// Shown: neither the element nor a wrapper around it (a tab panel) is hidden.
const visible = (wrapper: ReturnType<typeof mountWorkspace>, cls: string) =>
  wrapper.findAll(`.${cls}`).filter((w) => !w.element.closest('[style*="display: none"]')).length

describe('module workspace', () => {
  it('with no tab shows the dashboard and both default panels, and registers the page', () => {
    const wrapper = mountWorkspace()
    const panels = useModuleStore()
    expect(panels.currentModule).toBe('zuruvav')
    expect([panels.hasLeftPanel, panels.hasRightPanel]).toEqual([true, true])
    expect(
      visible(wrapper, 'dash') +
        visible(wrapper, 'default-left') +
        visible(wrapper, 'default-right'),
    ).toBe(3)
  })

  it('a tab whose left panel is none removes the left column and disables its toggle', async () => {
    const wrapper = mountWorkspace()
    useModuleTabs('ipd').openTab({
      id: 'ipd.admit',
      label: 'Admit',
      component: named('admit'),
      leftPanel: null,
    })
    await nextTick()
    const panels = useModuleStore()
    expect([panels.hasLeftPanel, panels.hasRightPanel]).toEqual([false, true])
    expect(wrapper.find('[data-testid="workspace-left"]').exists()).toBe(false)
    expect(visible(wrapper, 'default-right')).toBe(1)
    expect(visible(wrapper, 'admit')).toBe(1)
    expect(visible(wrapper, 'dash')).toBe(0)
  })

  it('keeps each tab’s screen state when switching tabs', async () => {
    const wrapper = mountWorkspace()
    const list = useModuleTabs('ipd')
    list.openTab({ id: 'one', label: 'One', component: Counter })
    await nextTick()
    await wrapper.find('.counter').trigger('click')
    list.openTab({ id: 'two', label: 'Two', component: named('two') })
    await nextTick()
    list.activate('one')
    await nextTick()
    expect(wrapper.find('.counter').text()).toBe('1')
  })

  it('shows a closed tab opened again as it was left, without creating it anew', async () => {
    let created = 0
    const Screen = defineComponent({
      setup() {
        created++
        const n = ref(0)
        return () => h('button', { class: 'counter', onClick: () => n.value++ }, String(n.value))
      },
    })
    const wrapper = mountWorkspace()
    const list = useModuleTabs('ipd')
    list.openTab({ id: 'p.1', label: 'Asha', component: Screen, props: { id: '1' } })
    await nextTick()
    await wrapper.find('.counter').trigger('click')
    list.closeTab('p.1')
    await nextTick()
    expect(visible(wrapper, 'counter')).toBe(0)
    expect(visible(wrapper, 'dash')).toBe(1)
    list.openTab({ id: 'p.1', label: 'Asha', component: Screen, props: { id: '1' } })
    await nextTick()
    expect(wrapper.find('.counter').text()).toBe('1')
    expect(created).toBe(1)
  })

  it('hands the tab’s props to its screen', async () => {
    const wrapper = mountWorkspace()
    useModuleTabs('ipd').openTab({
      id: 'c',
      label: 'C',
      component: named('census'),
      props: { id: 'A-1' },
    })
    await nextTick()
    expect(wrapper.findComponent({ name: 'census' }).props('id')).toBe('A-1')
  })

  it('closes every tab when the page goes away', async () => {
    const wrapper = mountWorkspace()
    useModuleTabs('ipd').openTab({ id: 'x', label: 'X', component: named('x') })
    wrapper.unmount()
    expect(useModuleTabs('ipd').tabs).toHaveLength(0)
    expect(useModuleStore().currentModule).toBe('')
  })
})
