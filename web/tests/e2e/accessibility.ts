import axe from 'axe-core'
import { expect, test, type Page } from '@playwright/test'

// The accessibility check every browser test runs on each screen it reaches: axe-core's WCAG
// 2.0/2.1 A and AA rules, in the light and in the dark theme, failing on any serious or critical
// violation with its rule and element in the message. Findings are soft failures, so one test
// reports every screen it walks through.

const WCAG_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']
const BLOCKING = ['serious', 'critical']
type Theme = 'light' | 'dark'

export interface AxeFinding {
  theme: Theme
  rule: string
  impact: string
  target: string
  summary: string
}

/**
 * Serious and critical findings on the screen as it is drawn now, in both themes, returning to
 * the theme the page had. One round trip: axe is loaded into the page once (by evaluation, which
 * a page's script policy does not block) and runs twice there.
 */
export async function axeFindings(page: Page): Promise<AxeFinding[]> {
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axe.source)
  return page.evaluate(
    async ({ tags, blocking }) => {
      type Axe = typeof import('axe-core')
      const engine = (window as unknown as { axe: Axe }).axe
      const root = document.documentElement
      const wasDark = root.classList.contains('dark')
      // Colours are judged at rest: nothing fades in or changes colour while axe reads it.
      const still = document.createElement('style')
      still.textContent =
        '*, *::before, *::after { transition: none !important; animation: none !important; }'
      document.head.append(still)
      const found: AxeFinding[] = []
      try {
        for (const theme of ['light', 'dark'] as const) {
          // The theme switches the way the client switches it: the class alone.
          root.classList.toggle('dark', theme === 'dark')
          await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))
          const results = await engine.run(document, {
            runOnly: { type: 'tag', values: tags },
            resultTypes: ['violations'],
          })
          for (const v of results.violations) {
            if (!blocking.includes(v.impact ?? '')) continue
            for (const node of v.nodes) {
              found.push({
                theme,
                rule: v.id,
                impact: v.impact ?? '',
                target: node.target.join(' '),
                summary: (node.failureSummary ?? v.help).replace(/\s+/g, ' ').trim(),
              })
            }
          }
        }
      } finally {
        root.classList.toggle('dark', wasDark)
        still.remove()
      }
      return found
    },
    { tags: WCAG_TAGS, blocking: BLOCKING },
  )
}

/** Fails the test (softly) for every serious or critical axe finding on this screen. */
export async function expectAccessible(page: Page, screen: string): Promise<void> {
  await test.step(`accessibility: ${screen}`, async () => {
    const findings = await axeFindings(page)
    const count = (theme: Theme) => findings.filter((f) => f.theme === theme).length
    test.info().annotations.push({
      type: 'axe',
      description: `${screen}: light ${count('light')}, dark ${count('dark')}`,
    })
    const lines = findings.map(
      (f) => `${f.theme}: ${f.rule} (${f.impact}) at ${f.target}: ${f.summary}`,
    )
    expect.soft(lines, `axe findings on ${screen}`).toEqual([])
  })
}
