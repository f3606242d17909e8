import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { installFakeHost, removeFakeHost } from '@/core/testing/fake-host'
import { freshPage } from '@/core/testing/setup'
import { FIRST_CHECK_DELAY_MS, useUpdateStore } from './update-store'

const offer = { version: '0.6.0', currentVersion: '0.5.3', date: null, body: 'Line one\nLine two' }

beforeEach(() => {
  freshPage()
  vi.useFakeTimers()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => {
  vi.useRealTimers()
  removeFakeHost()
})

describe('init', () => {
  it('reads the version and checks once, 30 s later, never again by itself', async () => {
    const host = installFakeHost({ ops: { app_version: () => '0.5.3', update_check: () => null } })
    const update = useUpdateStore()
    await update.init()
    expect(update.appVersion).toBe('0.5.3')
    await vi.advanceTimersByTimeAsync(FIRST_CHECK_DELAY_MS - 1)
    const checks = () => host.invoke.mock.calls.filter(([op]) => op === 'update_check').length
    expect(checks()).toBe(0)
    await vi.advanceTimersByTimeAsync(1)
    expect(checks()).toBe(1)
    await vi.advanceTimersByTimeAsync(24 * 3600_000)
    expect(checks()).toBe(1)
  })

  it('in an ordinary browser logs both failures and shows nothing', async () => {
    const update = useUpdateStore()
    await update.init()
    expect(update.appVersion).toBe('')
    expect(console.error).toHaveBeenCalledWith('Failed to get app version:', expect.any(Error))
    await vi.advanceTimersByTimeAsync(FIRST_CHECK_DELAY_MS)
    expect(console.error).toHaveBeenCalledWith('Update check failed:', expect.any(Error))
    expect([update.showDialog, update.updateAvailable, update.isChecking]).toEqual([
      false,
      false,
      false,
    ])
  })
})

describe('checkForUpdate', () => {
  it('an offer opens the dialog with version and notes', async () => {
    installFakeHost({ ops: { update_check: () => offer } })
    const update = useUpdateStore()
    await update.checkForUpdate()
    expect(update).toMatchObject({
      updateAvailable: true,
      showDialog: true,
      updateVersion: '0.6.0',
      updateNotes: 'Line one\nLine two',
      isChecking: false,
    })
  })

  it('an offer without notes says so', async () => {
    installFakeHost({ ops: { update_check: () => ({ ...offer, body: null }) } })
    const update = useUpdateStore()
    await update.checkForUpdate()
    expect(update.updateNotes).toBe('No release notes available.')
  })

  it('starts no second check while one runs', async () => {
    let answer: (value: null) => void = () => {}
    const host = installFakeHost({
      ops: { update_check: () => new Promise((resolve) => (answer = resolve)) },
    })
    const update = useUpdateStore()
    const first = update.checkForUpdate()
    expect(update.isChecking).toBe(true)
    update.versionItemClicked()
    await update.checkForUpdate()
    answer(null)
    await first
    expect(host.invoke.mock.calls.filter(([op]) => op === 'update_check')).toHaveLength(1)
    expect(update.isChecking).toBe(false)
  })
})

describe('applyUpdate', () => {
  it('installs the pending update, then asks for a restart', async () => {
    const host = installFakeHost({
      ops: {
        update_check: () => offer,
        update_download_and_install: () => null,
        restart: () => null,
      },
    })
    const update = useUpdateStore()
    await update.applyUpdate() // nothing pending yet
    expect(host.invoke).not.toHaveBeenCalled()
    await update.checkForUpdate()
    await update.applyUpdate()
    expect(host.invoke.mock.calls.map(([op]) => op)).toEqual([
      'update_check',
      'update_download_and_install',
      'restart',
    ])
  })

  it('a failed installation (bad signature) stops the spinner and keeps the dialog', async () => {
    installFakeHost({
      ops: {
        update_check: () => offer,
        update_download_and_install: () => {
          throw new Error('signature does not match')
        },
      },
    })
    const update = useUpdateStore()
    await update.checkForUpdate()
    await update.applyUpdate()
    expect([update.isInstalling, update.showDialog]).toEqual([false, true])
    expect(console.error).toHaveBeenCalledWith('Failed to install update:', expect.any(Error))
  })
})

describe('dialog and version item', () => {
  it('"Remind Me Later" keeps the offer; a click on the version item reopens it', async () => {
    installFakeHost({ ops: { update_check: () => offer } })
    const update = useUpdateStore()
    update.openDialog()
    expect(update.showDialog).toBe(false) // nothing offered yet
    await update.checkForUpdate()
    update.dismissDialog()
    expect([update.showDialog, update.updateAvailable]).toEqual([false, true])
    update.versionItemClicked()
    expect(update.showDialog).toBe(true)
  })
})
