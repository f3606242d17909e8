import { flushPromises, mount } from '@vue/test-utils'
import PrimeVue from 'primevue/config'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { nextTick } from 'vue'
import { freshPage } from '@/core/testing/setup'
import UpdateDialog from './UpdateDialog.vue'
import { useUpdateStore } from './update-store'

beforeEach(() => {
  freshPage()
  document.body.innerHTML = ''
})
afterEach(() => {
  document.body.innerHTML = ''
})

async function openDialog(notes: string) {
  const update = useUpdateStore()
  Object.assign(update, { updateAvailable: true, updateVersion: '0.6.0', updateNotes: notes })
  const wrapper = mount(UpdateDialog, { global: { plugins: [PrimeVue] }, attachTo: document.body })
  update.openDialog()
  await flushPromises()
  return { update, wrapper }
}

const button = (label: string) =>
  [...document.body.querySelectorAll('button')].find((b) => b.textContent?.includes(label))

describe('update dialog', () => {
  it('offers the version with its notes, line breaks kept', async () => {
    await openDialog('Faster bed map\nFixes the receipt printer')
    const text = document.body.textContent ?? ''
    expect(text).toContain('Update Available')
    expect(text).toContain('Velkor One v0.6.0 is out!')
    expect(text).toContain('A new version of the desktop application is available.')
    expect(text).toContain('Release Notes')
    const notes = document.body.querySelector('.update-notes-text')!
    expect(notes.textContent).toBe('Faster bed map\nFixes the receipt printer')
  })

  it('"Remind Me Later" closes it but keeps the offer', async () => {
    const { update } = await openDialog('x')
    button('Remind Me Later')!.click()
    await nextTick()
    expect([update.showDialog, update.updateAvailable]).toEqual([false, true])
  })

  it('while installing, "Remind Me Later" and the close button are unavailable', async () => {
    const { update } = await openDialog('x')
    update.isInstalling = true
    await nextTick()
    expect(button('Remind Me Later')!.disabled).toBe(true)
    expect(document.body.querySelector('.p-dialog-close-button')).toBeNull()
  })
})
