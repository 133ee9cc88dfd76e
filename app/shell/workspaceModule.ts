// The workspace module, loaded lazily by the "/guest" route and preloaded by the desktop
// onboarding so that finishing does not wait for it. One import expression, so both share
// one chunk and one load.
export const loadWorkspace = () => import('../workspace/GuestRoute');
