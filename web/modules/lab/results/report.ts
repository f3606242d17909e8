import { errorText, isApiError } from '@/core/api/errors'
import { openPdf } from '@/core/documents'
import { fetchReportPdf } from '../api'

/**
 * Fetches a sample's report with the bearer header and opens it from a local object link (core
 * releases the link after a minute whether or not a window opened). Returns the text to show
 * when it could not be opened, or null.
 */
export async function openReport(sampleId: string, name = 'Lab report'): Promise<string | null> {
  try {
    await openPdf(await fetchReportPdf(sampleId), name)
    return null
  } catch (error) {
    if (isApiError(error) && error.kind === 'unreadable') {
      return 'Failed to load PDF. Ensure the report is finalized first.'
    }
    return errorText(error, 'Failed to load PDF. Ensure the report is finalized first.', {
      network: 'Network error loading PDF.',
    })
  }
}
