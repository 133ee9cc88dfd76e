// Control icons: one icon set (Lucide) at one size and one stroke everywhere the interface draws
// an icon on a button. Astrological glyphs (bodies, signs) are text in the glyph font, not icons.
import type { LucideIcon } from 'lucide-react';
import './icons.css';

export type { LucideIcon } from 'lucide-react';

export const ICON_SIZE = 18;
export const ICON_STROKE = 1.75;

/** A control's icon; decorative (the control carries the name). `filled` paints its inside too
 *  (a switch that is on: a saved favourite's star). */
export function Icon({ icon: Shape, filled = false }: { icon: LucideIcon; filled?: boolean }) {
  return <Shape className="ui-icon" size={ICON_SIZE} strokeWidth={ICON_STROKE} fill={filled ? 'currentColor' : 'none'} aria-hidden focusable={false} />;
}
