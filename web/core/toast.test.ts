import { flushPromises, mount } from '@vue/test-utils'
import PrimeVue from 'primevue/config'
import ToastService from 'primevue/toastservice'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h, onMounted } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import App from '@/core/App.vue'
import { freshPage } from '@/core/testing/setup'
import { useNotify } from '@/core/toast'

// The rest of the toolkit is not what this tests (and takes seconds to transform here).
vi.mock('@/core/startup/full-toolkit', () => ({ loadFullToolkit: () => Promise.resolve() }))

beforeEach(() => {
  freshPage()
  document.body.innerHTML = ''
})

const screen = (onShow: (notify: ReturnType<typeof useNotify>) => void) =>
  defineComponent({
    setup() {
      const notify = useNotify()
      onMounted(() => onShow(notify))
      return () => h('p', 'screen')
    },
  })

async function start(onShow: (notify: ReturnType<typeof useNotify>) => void) {
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [{ path: '/', component: screen(onShow) }],
  })
  mount(App, {
    attachTo: document.body,
    global: { plugins: [router, [PrimeVue, { theme: 'none' }], ToastService] },
  })
  await router.isReady()
  await flushPromises()
}

describe('toast area', () => {
  it('is not drawn with the first screen', async () => {
    await start(() => {})
    expect(document.body.textContent).toContain('screen')
    expect(document.querySelector('.p-toast')).toBeNull()
  })

  it('mounts on the first message and shows the messages sent before it was ready', async () => {
    await start((notify) => {
      notify.success('Visit started')
      notify.warn('Printer offline')
    })
    // The toolkit loads on the first message: well over the default second on a busy machine.
    const loading = { timeout: 10_000 }
    await vi.waitFor(() => expect(document.querySelector('.p-toast')).not.toBeNull(), loading)
    await vi.waitFor(() => {
      expect(document.body.textContent).toContain('Visit started')
      expect(document.body.textContent).toContain('Printer offline')
    }, loading)
    expect(document.body.textContent?.match(/Visit started/g)).toHaveLength(1)
  })
})
