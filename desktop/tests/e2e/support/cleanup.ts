import { afterAll } from 'vitest'

import { removeTempDirs } from './host'

// Every test file leaves no temporary folders behind.
afterAll(removeTempDirs)
