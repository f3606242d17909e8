import { defineStore } from 'pinia'
import { ref } from 'vue'
import { host } from '@/core/host/bridge'

// Application updates: the host checks, verifies and installs; the client decides when to check
// and asks the user. One check 30 s after start, none periodically.

export const FIRST_CHECK_DELAY_MS = 30_000
const NO_NOTES = 'No release notes available.'

export const useUpdateStore = defineStore('update', () => {
  // --- state
  const appVersion = ref('')
  const updateAvailable = ref(false)
  const showDialog = ref(false)
  const isChecking = ref(false)
  const isInstalling = ref(false)
  const updateVersion = ref('')
  const updateNotes = ref('')
  let pending = false
  let firstCheck: ReturnType<typeof setTimeout> | null = null

  // --- actions
  async function init() {
    try {
      appVersion.value = await host.appVersion()
    } catch (error) {
      console.error('Failed to get app version:', error)
    }
    if (firstCheck === null)
      firstCheck = setTimeout(() => void checkForUpdate(), FIRST_CHECK_DELAY_MS)
  }

  async function checkForUpdate() {
    if (isChecking.value) return
    isChecking.value = true
    try {
      const update = await host.updateCheck()
      if (update) {
        pending = true
        updateAvailable.value = true
        updateVersion.value = update.version
        updateNotes.value = update.body || NO_NOTES
        showDialog.value = true
      }
    } catch (error) {
      console.error('Update check failed:', error)
    } finally {
      isChecking.value = false
    }
  }

  async function applyUpdate() {
    if (!pending || isInstalling.value) return
    isInstalling.value = true
    try {
      await host.updateDownloadAndInstall()
      await host.restart()
    } catch (error) {
      console.error('Failed to install update:', error)
      isInstalling.value = false
    }
  }

  function openDialog() {
    if (updateAvailable.value) showDialog.value = true
  }

  function dismissDialog() {
    showDialog.value = false
  }

  /** The status bar's version item: reopen the offer, or check again. */
  function versionItemClicked() {
    if (updateAvailable.value) openDialog()
    else void checkForUpdate()
  }

  return {
    appVersion,
    updateAvailable,
    showDialog,
    isChecking,
    isInstalling,
    updateVersion,
    updateNotes,
    init,
    checkForUpdate,
    applyUpdate,
    openDialog,
    dismissDialog,
    versionItemClicked,
  }
})
