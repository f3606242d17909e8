import { chooseDepartment, openClinicScreen, sessionToken, startVisit } from './clinic-helpers'
import { uniqueLastName } from './reception-helpers'
import { expect, expectAccessible, signIn, test } from './fixtures'

test.describe.configure({ timeout: 120_000 })

const TOKENS = 240

test('a board of hundreds of tokens draws the visible ones, scrolls to the last and keeps the keyboard road', async ({
  page,
  request,
  server,
}) => {
  await signIn(page, 'reception')
  const token = await sessionToken(page)
  const last = uniqueLastName('Scale')
  const started: number[] = []
  for (let n = 0; n < TOKENS; n += 20) {
    const batch = Array.from({ length: Math.min(20, TOKENS - n) }, (_, i) =>
      startVisit(request, server.url, token, { first: `P${n + i + 1}`, last }, 'dept-dermatology'),
    )
    for (const visit of await Promise.all(batch)) started.push(visit.tokenNumber)
  }
  started.sort((a, b) => a - b)
  await openClinicScreen(page, 'OPD Queue')
  await chooseDepartment(page, 'Dermatology')

  const board = page.getByRole('feed', { name: 'Tokens' })
  const cards = board.getByRole('article')
  await expect(cards.first()).toHaveAccessibleName(`Token ${started[0]}`)
  await expect(cards.first()).toHaveAttribute('aria-setsize', String(TOKENS))
  await expect(cards.first()).toHaveAttribute('aria-posinset', '1')
  // Only the cards near the visible part are in the page.
  const drawn = await cards.count()
  expect(drawn).toBeGreaterThan(4)
  expect(drawn).toBeLessThan(TOKENS / 2)
  await expectAccessible(page, 'a long board')

  // The keyboard walks on past the cards first drawn: each card's buttons come into reach.
  await cards.first().getByRole('button', { name: 'Bump Priority' }).focus()
  for (let n = 0; n < drawn * 2 + 6; n++) await page.keyboard.press('Tab')
  const focusedCard = page.locator('[data-testid=token-card]:focus-within')
  await expect(focusedCard).toHaveCount(1)
  expect(Number(await focusedCard.getAttribute('aria-posinset'))).toBeGreaterThan(drawn)
  await expect(focusedCard).toBeInViewport()

  // The end of the queue is one scroll away, with the right patient on it.
  await board.hover()
  for (let n = 0; n < 40; n++) await page.mouse.wheel(0, 4000)
  const lastCard = page.getByRole('article', { name: `Token ${started[TOKENS - 1]}`, exact: true })
  await expect(lastCard).toBeInViewport()
  await expect(lastCard).toHaveAttribute('aria-posinset', String(TOKENS))
  await expect(lastCard).toContainText(`~${15 * TOKENS} mins wait`)
  expect(await cards.count()).toBeLessThan(TOKENS / 2)

  // A token called elsewhere shows as called on the board scrolled back to the top.
  for (let n = 0; n < 40; n++) await page.mouse.wheel(0, -4000)
  await expect(cards.first()).toHaveAttribute('aria-posinset', '1')
  await page.getByRole('button', { name: 'Call Next Patient' }).click()
  const first = page.getByRole('article', { name: `Token ${started[0]}`, exact: true })
  await expect(first).toContainText('CALLED')
  await expect(
    page.getByRole('article', { name: `Token ${started[1]}`, exact: true }),
  ).toContainText('~15 mins wait')
})
