import { beforeEach, describe, expect, it, vi } from 'vitest'
import type { RouteLocationNormalized, Router } from 'vue-router'
import { loadPage } from '@/core/startup/page'
import { handleNavigationError } from './index'

vi.mock('@/core/startup/page', () => ({ loadPage: vi.fn() }))

beforeEach(() => {
  vi.mocked(loadPage).mockReset()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})

const target = (name: string, fullPath: string) =>
  ({ name, fullPath }) as unknown as RouteLocationNormalized

describe('failed navigation', () => {
  it('goes to AppError with the message and the target address', async () => {
    const push = vi.fn().mockResolvedValue(undefined)
    handleNavigationError(
      { push } as unknown as Router,
      new Error('chunk missing'),
      target('x', '/opd?tab=1'),
    )
    expect(push).toHaveBeenCalledWith({
      name: 'AppError',
      query: { msg: 'chunk missing', code: '/opd?tab=1' },
    })
    expect(console.error).toHaveBeenCalledWith(
      '[Velkor Router] Navigation error:',
      expect.any(Error),
    )
  })

  it('uses "unknown" without a target and the text of a non-error', () => {
    const push = vi.fn().mockResolvedValue(undefined)
    handleNavigationError({ push } as unknown as Router, 'guard broke', undefined)
    expect(push).toHaveBeenCalledWith({
      name: 'AppError',
      query: { msg: 'guard broke', code: 'unknown' },
    })
  })

  it.each(['AppError', 'NotFound'])('stops when the target was %s itself (no loop)', (name) => {
    const push = vi.fn()
    handleNavigationError({ push } as unknown as Router, new Error('x'), target(name, '/error'))
    expect(push).not.toHaveBeenCalled()
  })

  it('loads /error in full when that navigation fails too', async () => {
    const push = vi.fn().mockRejectedValue(new Error('router dead'))
    handleNavigationError({ push } as unknown as Router, new Error('a & b'), target('x', '/lab'))
    await vi.waitFor(() =>
      expect(loadPage).toHaveBeenCalledWith('/error?msg=a%20%26%20b&code=%2Flab'),
    )
  })
})
