export interface VlMenuItem {
  id?: string
  label?: string
  /** Icon-font class or a custom icon name (see icons.ts). */
  icon?: string
  separator?: boolean
  disabled?: boolean
  /** Tooltip, e.g. why an entry is disabled. */
  title?: string
  /** A second, smaller line under the label: what the entry also does. */
  hint?: string
  command?: () => void
}

export interface VlMenuDef {
  id: string
  label: string
  icon?: string
  /** Tooltip/accessible name, used when the bar shows icons only. */
  title?: string
  items: VlMenuItem[]
  /** A plain action instead of a popup. */
  command?: () => void
}
