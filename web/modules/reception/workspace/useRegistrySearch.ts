import { searchRegistry } from '../api'
import { useDebouncedSearch } from '../search/useDebouncedSearch'

export const RECEPTION_SEARCH_LIMIT = 15

/** The registry search of the reception panel: name, MRN or phone, up to 15 rows. */
export function useRegistrySearch() {
  return useDebouncedSearch(async (q, signal) => {
    const answer = await searchRegistry(q, RECEPTION_SEARCH_LIMIT, signal)
    if (!answer.ok) return null
    if (!answer.body) throw new Error('The search answer is not JSON')
    return answer.body.data ?? []
  }, 'Failed to fetch patients')
}
