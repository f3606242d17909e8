// @vitest-environment node
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import { RuleTester } from 'eslint'
import { describe, it } from 'vitest'
import rule from './module-boundaries.js'

RuleTester.describe = describe
RuleTester.it = it
const WEB = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..')
const at = (file: string) => path.join(WEB, file)
const tester = new RuleTester({ languageOptions: { ecmaVersion: 2022, sourceType: 'module' } })

tester.run('module-boundaries', rule, {
  valid: [
    { filename: at('modules/lab/index.ts'), code: "import { X } from '@/modules/billing/public'" },
    {
      filename: at('modules/lab/qc/QcView.ts'),
      code: "import { X } from '../../billing/public.ts'",
    },
    { filename: at('modules/lab/qc/QcView.ts'), code: "import { fetchQc } from '../api'" },
    { filename: at('modules/lab/qc/QcView.ts'), code: "import { x } from '@/modules/lab/types'" },
    {
      filename: at('modules/lab/qc/QcView.ts'),
      code: "import { listOf } from '@/core/api/client'",
    },
    { filename: at('core/modules/installed.ts'), code: "import { x } from './define'" },
  ],
  invalid: [
    {
      filename: at('modules/lab/index.ts'),
      code: "const v = () => import('../billing/walkin/WalkinBillingView.vue')",
      errors: [{ messageId: 'notPublic' }],
    },
    {
      filename: at('modules/pharmacy/dispense/View.ts'),
      code: "import P from '@/modules/reception/search/PatientAutocomplete.vue'",
      errors: [{ messageId: 'notPublic' }],
    },
    {
      filename: at('modules/billing/opd/View.test.ts'),
      code: "vi.mock('@/modules/reception/api', () => ({}))",
      errors: [{ messageId: 'notPublic' }],
    },
    {
      filename: at('modules/inpatient/census/Tab.ts'),
      code: "export { default } from '@/modules/billing/ipd/IpdAccountLedger.vue'",
      errors: [{ messageId: 'notPublic' }],
    },
    {
      filename: at('core/layouts/AppLayout.ts'),
      code: "import { X } from '@/modules/billing/public'",
      errors: [{ messageId: 'coreImportsModule' }],
    },
  ],
})
