/** Where the reception screens send the user next. */
import { navigateTo } from '@/core/modules/navigator'
import { getRouter } from '@/core/router/instance'
import { useTabsStore } from '@/core/tabs/app-tabs'

/** The profile at /patients/{id}, as an application-wide tab labelled with the first name. */
export function openProfileRoute(id: string, firstName: string | null | undefined): void {
  useTabsStore().openTab({
    id: `patient.${id}`,
    label: firstName ?? '',
    path: `/patients/${encodeURIComponent(id)}`,
  })
}

/** The profile editor at /patients/{id}/edit, as an application-wide tab. */
export function openProfileEditor(id: string, firstName: string | null | undefined): void {
  useTabsStore().openTab({
    id: `patient.${id}.edit`,
    label: `Edit: ${firstName ?? ''}`,
    path: `/patients/${encodeURIComponent(id)}/edit`,
  })
}

/** The in-patient page with the patient preselected, then its "Admit Patient" tab. */
export async function openAdmission(patientId: string): Promise<void> {
  await getRouter().push({ path: '/ipd', query: { patient: patientId } })
  await navigateTo('ipd', 'admit', { patient: patientId })
}

/** The laboratory page's "Accession" tab. The page is opened first, as for the admission. */
export async function openLabAccession(): Promise<void> {
  await getRouter().push('/lab')
  await navigateTo('lab', 'accession')
}
