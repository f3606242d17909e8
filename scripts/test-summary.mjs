// Sums the JUnit reports of every suite into one line: "N passed, N failed".
// Skipped cases count as neither. A suite without a report, or whose runner failed without any
// failing case in its report (crash, build error), adds one failure so it never passes silently.
import { readdirSync, readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';

const dir = process.argv[2];
let passed = 0;
let failed = 0;
const suites = readdirSync(dir).filter((f) => f.endsWith('.rc')).map((f) => f.slice(0, -3));

for (const suite of suites) {
  const rc = Number(readFileSync(join(dir, `${suite}.rc`), 'utf8').trim());
  const xmlPath = join(dir, `${suite}.xml`);
  let p = 0;
  let f = 0;
  const hasReport = existsSync(xmlPath);
  if (hasReport) {
    const xml = readFileSync(xmlPath, 'utf8');
    for (const m of xml.matchAll(/<testcase\b[^>]*?(\/>|>([\s\S]*?)<\/testcase>)/g)) {
      const body = m[2] ?? '';
      if (/<(failure|error)\b/.test(body)) f++;
      else if (/<skipped\b/.test(body) || /status="(notrun|disabled|skipped)"/.test(m[0])) continue;
      else p++;
    }
  }
  if ((rc !== 0 || !hasReport) && f === 0) f = 1;
  const why = !hasReport ? ' (no report)' : rc !== 0 ? ` (runner exit ${rc})` : '';
  console.log(`  ${suite}: ${p} passed, ${f} failed${why}`);
  passed += p;
  failed += f;
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
