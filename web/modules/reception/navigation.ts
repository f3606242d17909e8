/** Where the reception screens send the user next. */
import { navigateTo, navLink } from '@/core/modules/navigator'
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

/** Screens of other modules; their buttons stay disabled until those modules are installed. */
export const ADMISSION = navLink('ipd', 'admit')
export const LAB_ACCESSION = navLink('lab', 'accession')

/** The in-patient page with the patient preselected, then its "Admit Patient" tab. */
export async function openAdmission(patientId: string): Promise<void> {
  await getRouter().push({ path: '/ipd', query: { patient: patientId } })
  await navigateTo(ADMISSION.module, ADMISSION.target, { patient: patientId })
}

/** The laboratory page's "Accession" tab. */
export async function openLabAccession(): Promise<void> {
  await navigateTo(LAB_ACCESSION.module, LAB_ACCESSION.target)
}
