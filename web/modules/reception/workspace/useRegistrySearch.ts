import { searchRegistry } from '../api'
import { useDebouncedSearch } from '@/core/search/useDebouncedSearch'

export const RECEPTION_SEARCH_LIMIT = 15

/** The registry search of the reception panel: name, MRN or phone, up to 15 rows. */
export function useRegistrySearch() {
  return useDebouncedSearch(
    (q, signal) => searchRegistry(q, RECEPTION_SEARCH_LIMIT, signal),
    'Failed to fetch patients',
  )
}
