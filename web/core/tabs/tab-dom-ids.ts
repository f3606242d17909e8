// Element ids that tie a module tab to its panel (aria-controls / aria-labelledby). Tab ids hold
// dots and patient ids; element ids keep letters, digits, "-" and "_".

const safe = (tabId: string) => tabId.replace(/[^\w-]/g, '_')

export const tabDomId = (tabId: string): string => `vl-tab-${safe(tabId)}`
export const tabPanelDomId = (tabId: string): string => `vl-tabpanel-${safe(tabId)}`
