import { mount } from '@vue/test-utils'
import PrimeVue from 'primevue/config'
import Tooltip from 'primevue/tooltip'
import { beforeEach, describe, expect, it } from 'vitest'
import { nextTick } from 'vue'
import { useUpdateStore } from '@/core/update/update-store'
import { freshPage } from '@/core/testing/setup'
import VersionItem from './VersionItem.vue'

beforeEach(freshPage)

const mountItem = () =>
  mount(VersionItem, { global: { plugins: [PrimeVue], directives: { tooltip: Tooltip } } })

describe('status bar version item', () => {
  it('shows "v" with no number when the version is unknown, a green dot when nothing is offered', () => {
    const wrapper = mountItem()
    expect(wrapper.text()).toBe('v')
    expect(wrapper.attributes('title')).toBe('Check for updates')
    expect(wrapper.find('[data-testid="version-dot"]').classes()).toContain('is-green')
  })

  it('shows a spinner instead of the dot while a check runs', async () => {
    const wrapper = mountItem()
    const update = useUpdateStore()
    update.appVersion = '0.5.3'
    update.isChecking = true
    await nextTick()
    expect(wrapper.find('[aria-label="Checking for updates"]').exists()).toBe(true)
    expect(wrapper.find('[data-testid="version-dot"]').exists()).toBe(false)
    expect(wrapper.text()).toBe('v0.5.3')
  })

  it('with an offer: yellow dot, and a click reopens the dialog', async () => {
    const wrapper = mountItem()
    const update = useUpdateStore()
    update.updateAvailable = true
    await nextTick()
    expect(wrapper.find('[data-testid="version-dot"]').classes()).toContain('is-yellow')
    await wrapper.trigger('click')
    expect(update.showDialog).toBe(true)
  })
})
