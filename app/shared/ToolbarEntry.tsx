// A toolbar entry: an icon (or a saved chart's picture) that stays visible while the toolbar is
// narrow, and a label that shows when it widens. Every entry of the workspace toolbar is one.
import type { ButtonHTMLAttributes } from 'react';
import { Icon, type LucideIcon } from './icons';
import './toolbarEntry.css';

export interface ToolbarEntryProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, 'children' | 'title' | 'type'> {
  /** the entry's icon; a chart's entry shows its picture instead when it has one */
  icon: LucideIcon;
  label: string;
  /** a short word after the label ("AI", "Reset"), part of the entry's name */
  badge?: string | undefined;
  /** a picture address (a saved chart's avatar) in place of the icon */
  avatar?: string | null | undefined;
  /** an item of a list under an entry (a saved chart, a favourite place) */
  sub?: boolean | undefined;
}

/** One toolbar entry. Its name (label and badge) is also its tooltip, so a narrow toolbar's
 *  icons are named to the eye and to assistive technology alike. */
export function ToolbarEntry({ icon, label, badge, avatar, sub, className, ...button }: ToolbarEntryProps) {
  const name = badge ? `${label} ${badge}` : label;
  return (
    <button type="button" {...button} className={['tool', sub ? 'sub' : '', className ?? ''].filter(Boolean).join(' ')} title={name} aria-label={name}>
      <span className="tool-icon" aria-hidden>
        {avatar ? <img src={avatar} alt="" width={22} height={22} /> : <Icon icon={icon} />}
      </span>
      <span className="label">
        {label}
        {badge && (
          <>
            {' '}
            <span className="badge">{badge}</span>
          </>
        )}
      </span>
    </button>
  );
}
