// The administration frame's navigation and the dashboard's links.

export interface AdminNavEntry {
  label: string
  route: string
}

export interface AdminNavGroup {
  title: string
  entries: AdminNavEntry[]
}

export const ADMIN_NAV: AdminNavGroup[] = [
  {
    title: 'System',
    entries: [
      { label: 'Admin Dashboard', route: '/admin/dashboard' },
      { label: 'Staff & Users', route: '/admin/system/users' },
      { label: 'Audit Log', route: '/admin/system/audit' },
    ],
  },
  {
    title: 'Facility',
    entries: [
      { label: 'Facility Config', route: '/admin/facility/config' },
      { label: 'Departments', route: '/admin/facility/departments' },
      { label: 'Wards & Beds', route: '/admin/facility/wards' },
      { label: 'Hall Displays', route: '/admin/facility/displays' },
    ],
  },
  {
    title: 'Billing Config',
    entries: [
      { label: 'Charge Catalog', route: '/admin/billing/charges' },
      { label: 'Doctor Fees', route: '/admin/billing/fees/doctors' },
      { label: 'Referral Doctors', route: '/admin/billing/referral/doctors' },
      { label: 'Referral Vouchers', route: '/admin/billing/referral/vouchers' },
      { label: 'Referral Report', route: '/admin/billing/referral/report' },
    ],
  },
  {
    title: 'Catalogues',
    entries: [
      { label: 'Lab Test Catalog', route: '/admin/catalogue/lab-tests' },
      { label: 'Drug Catalog', route: '/admin/catalogue/drugs' },
      { label: 'Suppliers', route: '/admin/catalogue/suppliers' },
    ],
  },
]

/**
 * The dashboard entry is lit only on its own path; every other entry on its route and below it
 * (a whole segment: `/admin/billing/charges-x` does not light "Charge Catalog").
 */
export function navEntryActive(route: string, currentPath: string): boolean {
  if (route === '/admin/dashboard') return currentPath === route
  return currentPath === route || currentPath.startsWith(`${route}/`)
}

export interface DashboardLink {
  label: string
  tab: { id: string; label: string; path: string } | null
}

/** "Patient Fields Config" has no tab: it opens the field editor. */
export const DASHBOARD_AREAS: { title: string; links: DashboardLink[] }[] = [
  {
    title: 'System & Facility',
    links: [
      tabLink('Staff Users', 'admin.users', '/admin/system/users'),
      tabLink('Audit Log', 'admin.audit', '/admin/system/audit'),
      tabLink('Facility Config', 'admin.config', '/admin/facility/config'),
      { label: 'Patient Fields Config', tab: null },
      tabLink('Departments', 'admin.departments', '/admin/facility/departments'),
      tabLink('Wards & Beds', 'admin.wards', '/admin/facility/wards'),
    ],
  },
  {
    title: 'Billing & Catalogues',
    links: [
      tabLink('Charge Catalog', 'admin.charges', '/admin/billing/charges'),
      tabLink('Doctor Fees', 'admin.fees', '/admin/billing/fees/doctors'),
      tabLink('Referral Network', 'admin.referrals', '/admin/billing/referral/doctors'),
      tabLink('Lab Tests Catalog', 'admin.lab-tests', '/admin/catalogue/lab-tests'),
      tabLink('Drug Catalog', 'admin.drugs', '/admin/catalogue/drugs'),
      tabLink('Suppliers', 'admin.suppliers', '/admin/catalogue/suppliers'),
    ],
  },
]

function tabLink(label: string, id: string, path: string): DashboardLink {
  return { label, tab: { id, label, path } }
}
