import type { VlMenuDef, VlMenuItem } from '@/core/components/menu-types'

// The title bar's module menus. An entry either goes to an address or opens a navigator target;
// entries (and whole menus) whose module is not installed are left out.

type Action = { to: string } | { module: string; target: string }
type Entry = { id: string; label: string; action: Action } | 'separator'

interface ModuleMenu {
  id: string
  label: string
  icon: string
  /** The module whose page the menu belongs to. */
  module: string
  adminOnly?: boolean
  entries: Entry[]
}

const tab = (module: string, target: string) => ({ module, target })
const to = (path: string) => ({ to: path })
const S = 'separator' as const

export const MODULE_MENUS: ModuleMenu[] = [
  {
    id: 'reception',
    label: 'Reception',
    icon: 'pi pi-users',
    module: 'reception',
    entries: [
      { id: 'reception.dashboard', label: 'Dashboard', action: to('/reception') },
      S,
      { id: 'reception.new', label: 'Register Patient', action: tab('reception', 'register') },
      { id: 'reception.search', label: 'Advanced Search', action: tab('reception', 'search') },
      S,
      { id: 'reception.opd', label: 'OPD Admission', action: tab('reception', 'opd-admit') },
      { id: 'reception.ipd', label: 'IPD Admission', action: tab('reception', 'ipd-admit') },
      {
        id: 'reception.daycare',
        label: 'Daycare Admission',
        action: tab('reception', 'daycare-admit'),
      },
    ],
  },
  {
    id: 'ruzodoruzo',
    label: 'RuzodoRuzo',
    icon: 'vl-stethoscope',
    module: 'opd',
    entries: [
      { id: 'ruzodoruzo.dashboard', label: 'OPD Dashboard', action: to('/opd') },
      S,
      { id: 'ruzodoruzo.queue', label: 'OPD Queue', action: tab('opd', 'queue') },
      { id: 'ruzodoruzo.dirirar', label: 'DirIrar (Consultation)', action: tab('opd', 'dirirar') },
      { id: 'ruzodoruzo.daycare', label: 'Daycare', action: tab('opd', 'daycare') },
      S,
      { id: 'ruzodoruzo.billing', label: 'OPD Billing', action: tab('billing', 'opd') },
    ],
  },
  {
    id: 'zuruvav',
    label: 'ZuruVAV',
    icon: 'vl-bed',
    module: 'ipd',
    entries: [
      { id: 'zuruvav.dashboard', label: 'IPD Dashboard', action: to('/ipd') },
      S,
      { id: 'zuruvav.bedmap', label: 'Bed Map', action: to('/ipd') },
      { id: 'zuruvav.admit', label: 'Admit Patient', action: tab('ipd', 'admit') },
      { id: 'zuruvav.ot', label: 'OT Schedule', action: tab('ipd', 'ot') },
      S,
      { id: 'zuruvav.billing', label: 'IPD Billing', action: tab('billing', 'ipd') },
      { id: 'zuruvav.register', label: 'Admission Register', action: tab('ipd', 'register') },
      S,
      {
        id: 'zuruvav.daily-report',
        label: 'Daily Collection Report',
        action: tab('ipd', 'reports.daily'),
      },
      S,
      { id: 'zuruvav.nabh', label: 'NABH Incidents', action: tab('ipd', 'nabh') },
    ],
  },
  {
    id: 'zirirave',
    label: 'ZirIrave',
    icon: 'vl-pill',
    module: 'pharmacy',
    entries: [
      { id: 'zirirave.dashboard', label: 'Pharmacy Dashboard', action: to('/pharmacy') },
      S,
      { id: 'zirirave.dispense', label: 'Dispensary', action: tab('pharmacy', 'dispense') },
      { id: 'zirirave.inventory', label: 'Inventory', action: tab('pharmacy', 'inventory') },
      { id: 'zirirave.register', label: 'Billing / Rx Log', action: tab('pharmacy', 'billing') },
      { id: 'zirirave.returns', label: 'Drug Returns', action: tab('pharmacy', 'returns') },
      S,
      { id: 'zirirave.purchase', label: 'Purchase Orders', action: tab('pharmacy', 'purchase') },
      { id: 'zirirave.alerts', label: 'Expiry Alerts', action: tab('pharmacy', 'alerts') },
      S,
      {
        id: 'zirirave.schedule',
        label: 'Schedule Register (H/X)',
        action: tab('pharmacy', 'schedule'),
      },
    ],
  },
  {
    id: 'zodoza',
    label: 'ZodOza',
    icon: 'vl-flask',
    module: 'lab',
    entries: [
      { id: 'zodoza.dashboard', label: 'Lab Dashboard', action: to('/lab') },
      S,
      { id: 'zodoza.walkin', label: 'Walk-in Billing', action: tab('lab', 'walkin') },
      { id: 'zodoza.accession', label: 'Sample Accession', action: tab('lab', 'accession') },
      { id: 'zodoza.worklist', label: 'Worklist', action: tab('lab', 'worklist') },
      { id: 'zodoza.signoff', label: 'Report Signoff', action: tab('lab', 'signoff') },
      S,
      { id: 'zodoza.qc', label: 'QC Logs', action: tab('lab', 'qc') },
      S,
      { id: 'zodoza.collection', label: 'Collection Report', action: tab('lab', 'collection') },
    ],
  },
  {
    id: 'billing',
    label: 'Billing',
    icon: 'pi pi-receipt',
    module: 'billing',
    entries: [
      { id: 'billing.dashboard', label: 'Billing Dashboard', action: to('/billing') },
      S,
      { id: 'billing.opd', label: 'OPD Billing', action: tab('billing', 'opd') },
      { id: 'billing.ipd', label: 'IPD Billing', action: tab('billing', 'ipd') },
    ],
  },
  {
    id: 'admin',
    label: 'Admin',
    icon: 'pi pi-shield',
    module: 'admin',
    adminOnly: true,
    entries: [
      { id: 'admin.dashboard', label: 'Admin Dashboard', action: to('/admin/dashboard') },
      S,
      { id: 'admin.templates', label: 'Discharge Templates', action: to('/admin/templates') },
      {
        id: 'admin.turnover',
        label: 'Period Turnover Report',
        action: to('/admin/reports/turnover'),
      },
    ],
  },
]

/** Drops separators left at the start, the end or next to each other. */
function tidySeparators(items: VlMenuItem[]): VlMenuItem[] {
  return items.filter(
    (item, i) => !item.separator || (i > 0 && i < items.length - 1 && !items[i + 1]?.separator),
  )
}

export interface MenuContext {
  isAdmin: boolean
  hasModule: (id: string) => boolean
  go: (path: string) => void
  open: (module: string, target: string) => void
}

/** The menus this user sees, with installed modules only. */
export function buildModuleMenus(ctx: MenuContext): VlMenuDef[] {
  return MODULE_MENUS.filter((m) => ctx.hasModule(m.module) && (!m.adminOnly || ctx.isAdmin)).map(
    (menu) => {
      const items: VlMenuItem[] = []
      for (const entry of menu.entries) {
        if (entry === 'separator') {
          items.push({ separator: true })
        } else if ('to' in entry.action) {
          const path = entry.action.to
          items.push({ id: entry.id, label: entry.label, command: () => ctx.go(path) })
        } else if (ctx.hasModule(entry.action.module)) {
          const { module, target } = entry.action
          items.push({ id: entry.id, label: entry.label, command: () => ctx.open(module, target) })
        }
      }
      return { id: menu.id, label: menu.label, icon: menu.icon, items: tidySeparators(items) }
    },
  )
}
