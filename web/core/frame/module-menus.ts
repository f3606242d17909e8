import type { Role } from '@/core/auth/types'
import type { VlMenuDef, VlMenuItem } from '@/core/components/menu-types'
import { menuIdOf, roleAllowed, type ModuleDescriptor, type NavAction } from '@/core/modules/define'

// The title bar's module menus, read from the installed modules' descriptors. An entry whose
// screen is not installed yet is shown disabled with a tooltip, never as a path to the error
// screen.

export interface MenuContext {
  role: Role | null
  available: (action: NavAction, owner: ModuleDescriptor) => boolean
  run: (action: NavAction, owner: ModuleDescriptor) => void
  /** Tooltip of an entry that is not available. */
  unavailableText: string
}

/** The menus this user sees, in their order. */
export function buildModuleMenus(
  modules: readonly ModuleDescriptor[],
  ctx: MenuContext,
): VlMenuDef[] {
  return modules
    .filter((m) => m.menu && roleAllowed(m.menu.roles, ctx.role))
    .sort((a, b) => a.menu!.order - b.menu!.order)
    .map((owner) => {
      const menu = owner.menu!
      const items: VlMenuItem[] = menu.items.map((item) => {
        if (item === 'separator') return { separator: true }
        const ready = ctx.available(item.action, owner)
        return {
          id: item.id,
          label: item.label,
          icon: item.icon,
          ...(ready
            ? { command: () => ctx.run(item.action, owner) }
            : { disabled: true, title: ctx.unavailableText }),
        }
      })
      return { id: menuIdOf(owner), label: menu.label, icon: menu.icon, items }
    })
}
