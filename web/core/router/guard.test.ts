import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, type Router } from 'vue-router'
import { useAuthStore } from '@/core/auth/store'
import { defineModule, type ModuleDescriptor } from '@/core/modules/define'
import { fakeFetch, tokenExpiringIn } from '@/core/testing/fake-fetch'
import { installFakeHost, removeFakeHost } from '@/core/testing/fake-host'
import { freshPage, storeSession } from '@/core/testing/setup'
import { createAppRouter } from './index'

// The real frames and screens are not needed to test where navigations land.
vi.mock('@/core/layouts/AuthLayout.vue', () => ({ default: { render: () => null } }))
vi.mock('@/core/layouts/AppLayout.vue', () => ({ default: { render: () => null } }))
vi.mock('@/core/views/ErrorView.vue', () => ({ default: { render: () => null } }))
vi.mock('@/core/views/LoginView.vue', () => ({ default: { render: () => null } }))
vi.mock('@/core/views/ServerSetupView.vue', () => ({ default: { render: () => null } }))

const Screen = { render: () => null }
const modules = [
  defineModule({
    id: 'reception',
    routes: [
      { path: '/reception', component: Screen },
      { path: '/patients', redirect: '/patients/home' },
      { path: '/patients/home', name: 'PatientsHome', component: Screen },
      { path: '/patients/:id', name: 'PatientProfile', component: Screen },
    ],
  }),
  defineModule({ id: 'opd', roles: ['DOCTOR'], routes: [{ path: '/opd', component: Screen }] }),
  defineModule({
    id: 'admin',
    adminFrame: async () => Screen,
    adminRoutes: [
      { path: 'system/users', component: Screen },
      { path: 'dashboard', component: Screen },
    ],
  }),
]

/** The page's router; its modules come when `load` answers. */
function makeRouter(
  installed = modules,
  load: () => Promise<readonly ModuleDescriptor[]> = async () => installed,
): Router {
  return createAppRouter(createMemoryHistory(), load)
}

async function land(path: string, installed = modules): Promise<string> {
  const router = makeRouter(installed)
  await router.push(path)
  return router.currentRoute.value.fullPath
}

const valid = () => tokenExpiringIn(3600)
const expired = () => tokenExpiringIn(-60)

beforeEach(() => {
  freshPage()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(removeFakeHost)

describe('guard in an ordinary browser', () => {
  it.each([
    // [case, stored session, target, expected landing]
    ['/ with a session', 'valid', '/', '/reception'],
    ['/ without a session', 'none', '/', '/login'],
    ['/home with a session', 'valid', '/home', '/reception'],
    ['/home signed out', 'none', '/home', '/login'],
    ['signed-in user opening /login', 'valid', '/login', '/reception'],
    ['sign-in required, signed out', 'none', '/reception', '/login'],
    ['/patients/ alone', 'valid', '/patients', '/patients/home'],
    ['a patient profile', 'valid', '/patients/p-42', '/patients/p-42'],
    ['/setup goes through (the screen itself leaves the browser)', 'none', '/setup', '/setup'],
    ['an unknown path', 'none', '/no/such/screen', '/no/such/screen'],
    ['/error keeps its query', 'none', '/error?msg=x', '/error?msg=x'],
  ])('%s', async (_, session, target, expected) => {
    if (session === 'valid') storeSession(valid(), 'r', { role: 'RECEPTIONIST' })
    expect(await land(target)).toBe(expected)
  })

  it('signs out a stored but expired session (telling the server) and shows /login', async () => {
    storeSession(expired(), 'r', { role: 'DOCTOR' })
    const { callsTo } = fakeFetch({ 'DELETE /auth/sessions': { status: 204 } })
    expect(await land('/reception')).toBe('/login')
    expect(callsTo('DELETE /auth/sessions')).toHaveLength(1)
    expect(localStorage.getItem('velkor_token')).toBeNull()
  })

  it.each([
    ['NURSE', '/reception'],
    ['ADMIN', '/admin/system/users'],
  ])('administration area for %s lands on %s', async (role, expected) => {
    storeSession(valid(), 'r', { role })
    expect(await land('/admin/system/users')).toBe(expected)
  })

  it.each([
    ['DOCTOR', '/opd'],
    ['NURSE', '/reception'],
  ])('a module limited to doctors, opened by %s, lands on %s', async (role, expected) => {
    storeSession(valid(), 'r', { role })
    expect(await land('/opd')).toBe(expected)
  })

  it.each([
    ['NURSE', '/reception'],
    ['ADMIN', '/admin/system/users'], // the error screen: no such screen yet
  ])('without an admin module, /admin/system/users for %s lands on %s', async (role, expected) => {
    storeSession(valid(), 'r', { role })
    const router = makeRouter(modules.slice(0, 2))
    await router.push('/admin/system/users')
    expect(router.currentRoute.value.fullPath).toBe(expected)
    expect(router.currentRoute.value.meta.missing ?? false).toBe(role === 'ADMIN')
  })

  it('turns a visitor without a session away from the administration area to /login', async () => {
    expect(await land('/admin/system/users')).toBe('/login')
  })

  it('never reads the settings store outside the host', async () => {
    storeSession(valid(), 'r')
    fakeFetch({})
    expect(await land('/reception')).toBe('/reception')
  })
})

describe('guard inside the host', () => {
  it.each(['/login', '/error', '/reception', '/', '/admin/dashboard'])(
    'without a stored address %s leads to /setup and drops the session silently',
    async (target) => {
      installFakeHost({ serverUrl: null })
      storeSession(valid(), 'r', { role: 'ADMIN' })
      fakeFetch({}) // the server is not told
      expect(await land(target)).toBe('/setup')
      expect(localStorage.getItem('velkor_token')).toBeNull()
      expect(localStorage.getItem('velkor_user')).toBeNull()
      expect(useAuthStore().token).toBeNull()
    },
  )

  it('treats an unreadable store as no address', async () => {
    installFakeHost({ failSettings: true })
    expect(await land('/login')).toBe('/setup')
    expect(console.error).toHaveBeenCalledWith(
      '[Velkor] Could not read server URL from store:',
      expect.any(Error),
    )
  })

  it('with a stored address follows the browser rules', async () => {
    installFakeHost({ serverUrl: 'http://10.0.0.5:3700' })
    storeSession(valid(), 'r', { role: 'NURSE' })
    expect(await land('/login')).toBe('/reception')
  })
})

describe('module routes, added once the modules are loaded', () => {
  /** A load that answers when the test says so, counting its calls. */
  function deferredLoad() {
    let answer: (list: readonly ModuleDescriptor[]) => void = () => {}
    let fail: (error: Error) => void = () => {}
    const load = vi.fn(
      () =>
        new Promise<readonly ModuleDescriptor[]>((resolve, reject) => {
          answer = resolve
          fail = reject
        }),
    )
    return { load, answer: (list = modules) => answer(list), fail: (e: Error) => fail(e) }
  }

  it.each([
    ['a reload on a module screen', '/patients/p-42', '/patients/p-42', 'PatientProfile'],
    ['a module limited to other roles', '/opd', '/reception', undefined],
    ['an unknown address', '/no/such/screen', '/no/such/screen', 'NotFound'],
  ])('%s waits for the modules and then decides', async (_, target, expected, name) => {
    storeSession(valid(), 'r', { role: 'NURSE' })
    const modulesLoad = deferredLoad()
    const router = makeRouter(modules, modulesLoad.load)
    let done = false
    const going = router.push(target).then(() => (done = true))
    await vi.waitFor(() => expect(modulesLoad.load).toHaveBeenCalledOnce())
    await new Promise((resolve) => setTimeout(resolve, 10))
    expect(done).toBe(false) // not on the not-found screen meanwhile
    modulesLoad.answer()
    await going
    expect(router.currentRoute.value.fullPath).toBe(expected)
    if (name) expect(router.currentRoute.value.name).toBe(name)
    expect(router.currentRoute.value.meta.missing ?? false).toBe(name === 'NotFound')
  })

  it.each([
    ['sign-in', 'none', '/login', '/login'],
    ['a start on / without a session', 'none', '/', '/login'],
    ['setup', 'valid', '/setup', '/setup'],
    ['the error screen', 'none', '/error?msg=x', '/error?msg=x'],
  ])('%s is drawn without them', async (_, session, target, expected) => {
    if (session === 'valid') storeSession(valid(), 'r', { role: 'NURSE' })
    const never = vi.fn(() => new Promise<readonly ModuleDescriptor[]>(() => {}))
    const router = makeRouter(modules, never)
    await router.push(target)
    expect(router.currentRoute.value.fullPath).toBe(expected)
    expect(never).not.toHaveBeenCalled()
  })

  it('loads them once for every later navigation', async () => {
    storeSession(valid(), 'r', { role: 'ADMIN' })
    const load = vi.fn(async () => modules)
    const router = makeRouter(modules, load)
    for (const path of ['/reception', '/patients/p-1', '/admin/dashboard', '/no/such/screen']) {
      await router.push(path)
      expect(router.currentRoute.value.fullPath).toBe(path)
    }
    expect(load).toHaveBeenCalledOnce()
  })

  it('a failed load shows the error screen, and the next navigation tries again', async () => {
    storeSession(valid(), 'r', { role: 'NURSE' })
    const modulesLoad = deferredLoad()
    const router = makeRouter(modules, modulesLoad.load)
    const failing = router.push('/reception')
    await vi.waitFor(() => expect(modulesLoad.load).toHaveBeenCalledOnce())
    modulesLoad.fail(new Error('chunk lost'))
    await failing
    expect(router.currentRoute.value.name).toBe('AppError')
    expect(router.currentRoute.value.query).toEqual({ msg: 'chunk lost', code: '/reception' })
    expect(console.error).toHaveBeenCalledWith(
      '[Velkor Router] Navigation error:',
      new Error('chunk lost'),
    )

    const going = router.push('/reception')
    await vi.waitFor(() => expect(modulesLoad.load).toHaveBeenCalledTimes(2))
    modulesLoad.answer()
    await going
    expect(router.currentRoute.value.fullPath).toBe('/reception')
  })
})
