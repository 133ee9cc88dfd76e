// What the studio says where a feature needs the online account this build does not include.
export const ASK_AI_OFFLINE = 'The location assistant needs an online account, which this studio does not include.';
export const ASTRO_GUIDE_OFFLINE = 'The Astro Guide needs an online account, which this studio does not include.';
export const SHARE_OFFLINE = 'Sharing links need an online account, which this studio does not include.';
