import { targetExists } from '@/core/modules/actions'
import { navigateTo, type NavLink } from '@/core/modules/navigator'
import type { Admission } from './types'

/** Opens an admitted patient's census tab, labelled with the name and bed. */
export function openCensus(
  admission: Pick<Admission, 'id' | 'first_name' | 'last_name' | 'bed_number'>,
) {
  const name = `${admission.first_name ?? ''} ${admission.last_name ?? ''}`.trim()
  const label = name ? `${name} (${admission.bed_number ?? ''})` : ''
  void navigateTo('ipd', 'census', { id: admission.id, label })
}

export function openAdmit(options: Record<string, string> = {}) {
  void navigateTo('ipd', 'admit', options)
}

export function openRegister() {
  void navigateTo('ipd', 'register')
}

/**
 * In-patient screens reached from buttons; a button stays disabled until the module declares its
 * target. The theatre schedule opened from a census keeps the module's side panels and books the
 * census's patient.
 */
export const THEATRE: NavLink = { module: 'ipd', target: 'ot' }
export const THEATRE_FOR_CENSUS: NavLink = { module: 'ipd', target: 'ot-census' }
export const DISCHARGE: NavLink = { module: 'ipd', target: 'discharge' }

export const available = (link: NavLink) => targetExists(link.module, link.target)

export function openLink(link: NavLink, options: Record<string, unknown> = {}) {
  if (available(link)) void navigateTo(link.module, link.target, options)
}
