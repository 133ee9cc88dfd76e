// The graphics start-up check: is 3D drawing available, and when to try again.

export const MAX_GRAPHICS_ATTEMPTS = 5;
export const DEFAULT_GRAPHICS_ERROR = 'Graphics failed after multiple attempts';

/** Delay before retry number `attempt` (1-based): 300 ms × 1.5^attempt, doubled on Apple phones and tablets. */
export function retryDelayMs(attempt: number, applePhoneOrTablet: boolean): number {
  return Math.round(300 * 1.5 ** attempt * (applePhoneOrTablet ? 2 : 1));
}

export const initializingCaption = (attempt: number) => `Initializing (${attempt}/${MAX_GRAPHICS_ATTEMPTS})`;

export const failureDetail = (error: string | null | undefined) =>
  `${error || DEFAULT_GRAPHICS_ERROR}. Try closing other tabs or restarting the browser.`;

export function isApplePhoneOrTablet(nav: Pick<Navigator, 'userAgent' | 'maxTouchPoints'> | undefined = globalThis.navigator): boolean {
  if (!nav) return false;
  return /iPhone|iPad|iPod/.test(nav.userAgent) || (/Macintosh/.test(nav.userAgent) && nav.maxTouchPoints > 1);
}

/** What the start-up check learnt of the drawing: whether the processor draws it (no GPU). */
export interface GraphicsInfo {
  software: boolean;
}

// Renderers that draw on the processor: Chromium's SwiftShader, Mesa's llvmpipe and softpipe,
// Windows' basic render driver.
const SOFTWARE_RENDERER = /swiftshader|llvmpipe|softpipe|software|basic render/i;

/** Whether a renderer name is one that draws on the processor. */
export const isSoftwareRenderer = (name: string | null | undefined): boolean => !!name && SOFTWARE_RENDERER.test(name);

/** Throws with a reason when no WebGL context can be made; else says whether it draws in software. */
export function probeWebGL(doc: Document = document): GraphicsInfo {
  const canvas = doc.createElement('canvas');
  let ctx: RenderingContext | null = null;
  try {
    ctx = canvas.getContext('webgl2') ?? canvas.getContext('webgl');
  } catch (e) {
    throw new Error(e instanceof Error ? e.message : 'WebGL context creation failed');
  }
  if (!ctx) throw new Error('WebGL is not available');
  const gl = ctx as WebGLRenderingContext;
  const debug = gl.getExtension('WEBGL_debug_renderer_info');
  let renderer: unknown = null;
  try {
    renderer = gl.getParameter(debug ? debug.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
  } catch {
    // a renderer that will not name itself counts as a GPU
  }
  gl.getExtension('WEBGL_lose_context')?.loseContext();
  return { software: isSoftwareRenderer(typeof renderer === 'string' ? renderer : null) };
}
