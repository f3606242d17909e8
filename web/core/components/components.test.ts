import { mount } from '@vue/test-utils'
import PrimeVue from 'primevue/config'
import { describe, expect, it } from 'vitest'
import { h } from 'vue'
import { badgeTone } from './status-badge'
import VlFlex from './VlFlex.vue'
import VlFormField from './VlFormField.vue'
import VlSplitPane from './VlSplitPane.vue'

describe('VlStatusBadge colours', () => {
  it.each([
    ['in progress', 'ot', 'in-progress'],
    ['PENDING', 'ot', 'pending'],
    ['Scheduled', 'ot', 'scheduled'],
    ['COMPLETED', 'ot', 'default'],
    ['PAID', 'success', 'success'],
  ])('%s with severity %s → %s', (status, severity, tone) => {
    expect(badgeTone(status, severity)).toBe(tone)
  })
})

describe('VlSplitPane', () => {
  it('draws three panes in order for three sizes', () => {
    const wrapper = mount(VlSplitPane, {
      props: { sizes: [20, 50, 30], minSizes: [10] },
      slots: {
        'pane-0': () => h('i', 'one'),
        'pane-1': () => h('i', 'two'),
        'pane-2': () => h('i', 'three'),
      },
      global: { plugins: [PrimeVue] },
    })
    expect(wrapper.findAll('.vl-split-pane-panel').map((p) => p.text())).toEqual([
      'one',
      'two',
      'three',
    ])
  })

  it('two sizes with left and right content give a left and a right pane', () => {
    const wrapper = mount(VlSplitPane, {
      slots: { left: () => h('i', 'L'), right: () => h('i', 'R') },
      global: { plugins: [PrimeVue] },
    })
    expect(wrapper.findAll('.vl-split-pane-panel').map((p) => p.text())).toEqual(['L', 'R'])
  })
})

describe('VlFlex and VlFormField', () => {
  it('maps start/end/between and pixel numbers', () => {
    const wrapper = mount(VlFlex, {
      props: { col: true, align: 'end', justify: 'between', gap: 8, padding: '1rem' },
    })
    const style = (wrapper.element as HTMLElement).style
    expect([
      style.flexDirection,
      style.alignItems,
      style.justifyContent,
      style.gap,
      style.padding,
    ]).toEqual(['column', 'flex-end', 'space-between', '8px', '1rem'])
  })

  it('marks required fields and shows the error under the control', () => {
    const wrapper = mount(VlFormField, {
      props: { label: 'Mobile', required: true, error: 'Enter 10 digits' },
      slots: { default: () => h('input') },
    })
    expect(wrapper.find('label').text()).toBe('Mobile*')
    expect(wrapper.find('small').text()).toBe('Enter 10 digits')
  })
})
