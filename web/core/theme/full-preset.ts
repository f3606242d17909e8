import { definePreset } from '@primeuix/themes'
import Aura from '@primeuix/themes/aura'
import { lowerColorFunctions } from './lower-color-functions'
import { brandTokens } from './preset'

/** The whole toolkit preset: every component's tokens, on the same brand tokens. */
export function fullPreset() {
  return lowerColorFunctions(definePreset(Aura, brandTokens))
}
