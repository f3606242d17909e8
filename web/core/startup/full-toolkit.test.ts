import { createApp } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import { beforeEach, describe, expect, it, vi } from 'vitest'

const installed = vi.hoisted(() => vi.fn())
vi.mock('primevue/config', () => ({ default: { install: installed } }))
vi.mock('primevue/confirmationservice', () => ({ default: { install: vi.fn() } }))
vi.mock('primevue/toastservice', () => ({ default: { install: vi.fn() } }))
vi.mock('primevue/tooltip', () => ({ default: {} }))
vi.mock('@/core/theme/preset', () => ({ primeVueOptions: {} }))

const Screen = { render: () => null }

// A page like the client's: sign-in drawn without the toolkit, every other screen waiting for it.
async function startPage(firstPath: string) {
  vi.resetModules()
  const { deferToolkitParts, loadFullToolkit } = await import('./full-toolkit')
  const history = createMemoryHistory()
  history.replace(firstPath)
  const router = createRouter({
    history,
    routes: [
      { path: '/login', name: 'Login', component: Screen },
      { path: '/reception', name: 'Reception', component: Screen },
    ],
  })
  router.beforeResolve(async (to) => {
    if (to.name !== 'Login') await loadFullToolkit()
  })
  const app = createApp(Screen)
  app.use(router)
  deferToolkitParts(app)
  await router.isReady()
  return { router, loadFullToolkit }
}

// Long enough for the mocked chunks to arrive had the install begun (they take a few hundred ms).
const settle = () => new Promise((resolve) => setTimeout(resolve, 1500))

describe('loading the full toolkit', () => {
  beforeEach(() => installed.mockClear())

  it('leaves an untouched sign-in screen without it until the first key or pointer press', async () => {
    const { loadFullToolkit } = await startPage('/login')
    let loaded = false
    void loadFullToolkit('on-first-use').then(() => (loaded = true))
    await settle()
    expect(loaded).toBe(false)
    expect(installed).not.toHaveBeenCalled()

    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'a' }))
    await vi.waitFor(() => expect(loaded).toBe(true))
    expect(installed).toHaveBeenCalledOnce()
  })

  it('is installed at once for a toast or dialog over an untouched sign-in screen', async () => {
    const { loadFullToolkit } = await startPage('/login')
    await loadFullToolkit()
    expect(installed).toHaveBeenCalledOnce()
  })

  it('is installed before a screen that needs it, even with no use of the page', async () => {
    const { router } = await startPage('/login')
    expect(installed).not.toHaveBeenCalled()
    await router.push('/reception')
    expect(router.currentRoute.value.name).toBe('Reception')
    expect(installed).toHaveBeenCalledOnce()
  })

  it('is installed for a first screen that needs it (a start with a stored session)', async () => {
    const { router } = await startPage('/reception')
    expect(router.currentRoute.value.name).toBe('Reception')
    expect(installed).toHaveBeenCalledOnce()
  })
})
