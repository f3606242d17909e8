import { it } from 'vitest'
import { Host } from './support/host'
it('probe', async () => {
  const host = await Host.start()
  const page = await host.page()
  console.log('QT', await page.evaluate('typeof window.qt'), JSON.stringify(await page.invoke('app_version')))
  await host.stop()
})
