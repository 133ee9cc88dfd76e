// The workspace's left toolbar: the person's picture and project name on top, then the tools it
// is given. It widens to show the tools' labels under the pointer (and, by its style, while one
// of its buttons has the keyboard focus). A click on a tool narrows it again until the pointer
// leaves and comes back: widened, it would lie over the panel the tool has just opened. Every tool is a ToolbarEntry (kept in shared, so the
// panels' own hooks below the workspace can make their entries too).
import { useState, type ReactNode } from 'react';

export { ToolbarEntry, type ToolbarEntryProps } from '../../shared/ToolbarEntry';

export function WorkspaceToolbar({ avatar, projectName, children }: { avatar: string | null; projectName: string; children: ReactNode }) {
  const [expanded, setExpanded] = useState(false);
  return (
    <nav
      className={`toolbar${expanded ? ' expanded' : ''}`}
      aria-label="Workspace"
      onMouseEnter={() => setExpanded(true)}
      onMouseLeave={() => setExpanded(false)}
      onClick={(e) => {
        if ((e.target as Element).closest('button')) setExpanded(false);
      }}
    >
      <div className="toolbar-person">
        {avatar && <img src={avatar} alt="" width={32} height={32} />}
        <span className="label">{projectName}</span>
      </div>
      {children}
    </nav>
  );
}
