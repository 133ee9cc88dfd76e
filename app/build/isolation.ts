// The two response headers that make the page cross-origin isolated (shared memory for the
// engine's threads). The native host and the loopback server send the same pair; WebKit
// ignores "credentialless", so the embedder policy is "require-corp".
export const isolationHeaders: Record<string, string> = {
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Opener-Policy': 'same-origin',
};
