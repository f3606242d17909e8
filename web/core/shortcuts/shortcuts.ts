import { useAuthStore } from '@/core/auth/store'
import { navigateTo } from '@/core/modules/navigator'
import { hasModule } from '@/core/modules/registry'
import { getRouter } from '@/core/router/instance'
import { useTabsStore, type ActiveModule } from '@/core/tabs/app-tabs'

// Application keyboard shortcuts (Ctrl may be Cmd). Keys typed into a field are never taken.

interface Shortcut {
  key: string
  shift: boolean
  run: () => void
}

/** True while the focus is in a text field, a text area or an editable area. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false
  if (target.isContentEditable || target.closest('[contenteditable="true"]')) return true
  if (target instanceof HTMLTextAreaElement) return true
  if (target instanceof HTMLInputElement) {
    return !['button', 'checkbox', 'radio', 'submit', 'reset', 'range', 'color', 'file'].includes(
      target.type,
    )
  }
  return false
}

function shortcuts(): Shortcut[] {
  const tabs = useTabsStore()
  // Keys of a module that is not installed do nothing: it has no page to go to.
  const go = (active: ActiveModule, module: string, path: string) => () => {
    if (!hasModule(module)) return
    tabs.setActiveModule(active)
    void getRouter().push(path)
  }
  const open = (active: ActiveModule, module: string, target: string) => () => {
    if (!hasModule(module)) return
    tabs.setActiveModule(active)
    void navigateTo(module, target)
  }
  return [
    { key: 'r', shift: true, run: go('reception', 'reception', '/home') },
    { key: 'c', shift: true, run: go('ruzodoruzo', 'opd', '/opd') },
    { key: 'i', shift: true, run: go('zuruvav', 'ipd', '/ipd') },
    { key: 'm', shift: true, run: go('zirirave', 'pharmacy', '/pharmacy') },
    { key: 'l', shift: true, run: go('zodoza', 'lab', '/lab') },
    {
      key: 'a',
      shift: true,
      run: () => {
        if (useAuthStore().role === 'ADMIN') go('admin', 'admin', '/admin/dashboard')()
      },
    },
    { key: 'p', shift: true, run: open('reception', 'reception', 'register') },
    {
      key: 'p',
      shift: false,
      run: () => {
        if (!hasModule('reception')) return
        tabs.setActiveModule('reception')
        tabs.openTab({
          id: 'reception.patients',
          label: 'Patient Search',
          path: '/patients/search',
        })
      },
    },
    { key: 'q', shift: false, run: open('ruzodoruzo', 'opd', 'queue') },
    { key: 'd', shift: false, run: open('ruzodoruzo', 'opd', 'dirirar') },
    { key: 'b', shift: false, run: go('zuruvav', 'ipd', '/ipd') },
    { key: 'g', shift: false, run: open('zirirave', 'pharmacy', 'dispense') },
  ]
}

export function handleShortcut(event: KeyboardEvent): void {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return
  const key = event.key.toLowerCase()
  if (key === 'k' && !event.shiftKey) return // the frame opens the command palette
  if (isTypingTarget(event.target)) return
  const match = shortcuts().find((s) => s.key === key && s.shift === event.shiftKey)
  if (!match) return
  event.preventDefault()
  match.run()
}

/** Installs the shortcuts on the window; returns the function that removes them. */
export function installShortcuts(): () => void {
  window.addEventListener('keydown', handleShortcut)
  return () => window.removeEventListener('keydown', handleShortcut)
}
