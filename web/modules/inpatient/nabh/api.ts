/**
 * The NABH screen's calls: the facility's ward list (the screen opens only when it can be read)
 * and the quality indicators the server computes from its records.
 */
import { apiJson, withFacility } from '@/core/api/client'
import { ApiError } from '@/core/api/errors'
import { isNabhIndicators, type NabhIndicators } from './nabh-indicators'

export const NABH_PATH = '/zuruvav/quality/nabh-ipd'

/** Succeeds when the signed-in facility's ward list can be read; its content is not needed. */
export async function checkWards(signal?: AbortSignal): Promise<void> {
  await apiJson<unknown>(withFacility('/api/v1/wards'), { signal })
}

export async function fetchNabhIndicators(signal?: AbortSignal): Promise<NabhIndicators> {
  const body = await apiJson<unknown>(NABH_PATH, { signal })
  if (!isNabhIndicators(body)) throw new ApiError('unreadable', 200)
  return body
}
