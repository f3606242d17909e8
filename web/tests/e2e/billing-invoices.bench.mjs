// Measurement (not a test): invoice creation at several billing desks at once against the
// development server on loopback. Each desk raises invoices one after another for visits of its
// own; prints p50 and p99 of the creation round trip. Usage:
//   node web/tests/e2e/billing-invoices.bench.mjs [desks=8] [invoicesPerDesk=50]
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { startDevServer } from './bench-server.mjs'

const desks = Number(process.argv[2] ?? 8)
const perDesk = Number(process.argv[3] ?? 50)

const startServer = (dataDir) => startDevServer(dataDir, [])

async function call(url, path, token, body) {
  const res = await fetch(url + path, {
    method: body === undefined ? 'GET' : 'POST',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
    body: body === undefined ? undefined : JSON.stringify(body),
  })
  if (!res.ok) throw new Error(`${path}: ${res.status} ${await res.text()}`)
  return res.json()
}

const dataDir = mkdtempSync(join(tmpdir(), 'velkor-bench-'))
const { child, url } = await startServer(dataDir)
try {
  const login = await call(url, '/auth/login', '', {
    username: 'reception@velkor.demo',
    password: process.env.VELKOR_DEMO_PASSWORD ?? 'Velkor@2026',
    facilityId: 'velkor-demo',
  })
  const token = login.token
  const patient = await call(url, '/registration/patients', token, {
    first_name: 'Bench',
    last_name: 'Desk',
    gender: 'Other',
  })
  const visits = []
  for (let n = 0; n < desks; n++) {
    const visit = await call(url, '/opd/visits', token, {
      patientId: patient.data.id,
      departmentId: 'dept-general-medicine',
      doctorId: 'user-doctor',
    })
    visits.push(visit.visitId)
  }
  const times = []
  const started = performance.now()
  await Promise.all(
    visits.map(async (visitId) => {
      for (let n = 0; n < perDesk; n++) {
        const at = performance.now()
        await call(url, '/billing/invoices', token, {
          visitId,
          items: [{ description: 'Consultation Fee', quantity: 1, unitPrice: 500 }],
          discountAmount: 0,
          taxAmount: 18,
        })
        times.push(performance.now() - at)
      }
    }),
  )
  const wall = performance.now() - started
  times.sort((a, b) => a - b)
  const pick = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))].toFixed(1)
  console.log(
    `${desks} desks x ${perDesk} invoices: p50 ${pick(0.5)} ms, p99 ${pick(0.99)} ms, ` +
      `${((times.length / wall) * 1000).toFixed(0)} invoices/s`,
  )
} finally {
  child.kill()
  rmSync(dataDir, { recursive: true, force: true })
}
