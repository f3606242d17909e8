import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter, type Router } from 'vue-router'
import { fakeFetch } from '@/core/testing/fake-fetch'
import { installFakeHost, removeFakeHost } from '@/core/testing/fake-host'
import { freshPage, storeSession } from '@/core/testing/setup'
import { getBaseUrl } from '@/core/server/server-url'
import ServerSetupView from './ServerSetupView.vue'

const Blank = { render: () => null }
let router: Router

beforeEach(async () => {
  freshPage()
  vi.spyOn(console, 'error').mockImplementation(() => {})
  router = createRouter({
    history: createMemoryHistory(),
    routes: [
      { path: '/setup', component: ServerSetupView },
      { path: '/login', component: Blank },
    ],
  })
  await router.push('/setup')
})
afterEach(removeFakeHost)

async function mountSetup() {
  const wrapper = mount(ServerSetupView, { global: { plugins: [router] } })
  await flushPromises()
  return wrapper
}
const button = (wrapper: Awaited<ReturnType<typeof mountSetup>>, label: RegExp) =>
  wrapper.findAll('button').find((b) => label.test(b.text()))!

describe('server setup screen', () => {
  it('in an ordinary browser goes straight to /login', async () => {
    await mountSetup()
    expect(router.currentRoute.value.path).toBe('/login')
  })

  it('first setup: test, show the facility, save and continue to sign-in', async () => {
    const host = installFakeHost()
    fakeFetch({
      'GET /health': { body: { status: 'ok', facility: { name: 'City Clinic', city: 'Pune' } } },
    })
    const wrapper = await mountSetup()
    expect(wrapper.find('h2').text()).toBe('Server Setup')
    expect(button(wrapper, /Save & Continue to Login/).attributes('disabled')).toBeDefined()

    await wrapper.find('input').setValue('http://hospital.test/')
    await wrapper.find('input').trigger('keydown', { key: 'Enter' })
    await flushPromises()
    expect(wrapper.find('[data-testid="setup-success"]').text()).toContain('City Clinic, Pune')

    await button(wrapper, /Save & Continue to Login/).trigger('click')
    await flushPromises()
    expect(host.settings.get('serverUrl')).toBe('http://hospital.test')
    expect(host.saved).toBe(1)
    expect(router.currentRoute.value.path).toBe('/login')
  })

  it('a failed test shows its message and keeps Save disabled', async () => {
    installFakeHost()
    fakeFetch({ 'GET /health': { status: 503 } })
    const wrapper = await mountSetup()
    await wrapper.find('input').setValue('http://hospital.test')
    await button(wrapper, /Test Connection/).trigger('click')
    await flushPromises()
    expect(wrapper.find('[data-testid="setup-error"]').text()).toBe(
      'Server responded with HTTP 503',
    )
    expect(button(wrapper, /Save/).attributes('disabled')).toBeDefined()
  })

  it('changing the server signs out against the newly stored server', async () => {
    installFakeHost({ serverUrl: 'http://old.test' })
    storeSession('t', 'r', { role: 'ADMIN' })
    expect(await getBaseUrl()).toBe('http://old.test') // cached before the change
    const { calls } = fakeFetch({
      'GET /health': { body: { ok: true } },
      'DELETE /auth/sessions': { status: 204 },
    })
    const wrapper = await mountSetup()
    expect(wrapper.find('h2').text()).toBe('Change Server')
    expect(wrapper.text()).toContain(
      'Changing the server URL will log out all active sessions on this machine.',
    )
    expect((wrapper.find('input').element as HTMLInputElement).value).toBe('http://old.test')

    await wrapper.find('input').setValue('http://hospital.test')
    await button(wrapper, /Test Connection/).trigger('click')
    await flushPromises()
    // edited after a successful test: saved without testing again
    await wrapper.find('input').setValue('http://hospital.test/')
    await button(wrapper, /Save & Re-login/).trigger('click')
    await flushPromises()
    expect(calls.map((c) => `${c.method} ${c.url}`)).toEqual([
      'GET http://hospital.test/health',
      'DELETE http://hospital.test/auth/sessions',
    ])
    expect(localStorage.getItem('velkor_token')).toBeNull()
    expect(router.currentRoute.value.path).toBe('/login')
  })
})
