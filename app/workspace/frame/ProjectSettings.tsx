// "/project/:projectId/settings": the local projects — open, rename, create, clear — and the
// ephemeris file and the theme.
import { useEffect, useLayoutEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { Link, useNavigate } from 'react-router';
import { markAppReady } from '../../shared/appReady';
import { notify } from '../store/notices';
import { ProjectStore } from '../store/projects';
import { ConfirmDialog } from '../../shared/ConfirmDialog';
import { setThemePreference, THEME_LABELS, THEME_PREFERENCES, useTheme } from '../../shared/theme';
import { EphemerisSetting } from './EphemerisSetting';
import { Toasts } from './Toasts';
import '../workspace.css';

export function ProjectSettings({ projectId }: { projectId: string }) {
  const store = useMemo(() => new ProjectStore(notify), []);
  const state = useSyncExternalStore(store.subscribe, store.getState);
  const navigate = useNavigate();
  const [name, setName] = useState('');
  const [newName, setNewName] = useState('');
  const [confirmClear, setConfirmClear] = useState(false);
  useLayoutEffect(() => markAppReady(), []);
  useEffect(() => {
    store.load(projectId);
    setName(store.getState().projectName);
  }, [store, projectId]);

  return (
    <main className="settings" data-view="project-settings">
      <Link to={`/project/${projectId}/map`}>← Back to the map</Link>
      <h1>Projects</h1>
      <form
        className="row"
        onSubmit={(e) => {
          e.preventDefault();
          store.renameProject(name);
        }}
      >
        <input aria-label="Project name" value={name} onChange={(e) => setName(e.target.value)} />
        <button type="submit" className="solid-button">
          Rename
        </button>
      </form>
      <ul className="chart-list">
        {state.projects.map((p) => (
          <li key={p.id} className={p.id === state.projectId ? 'current' : ''}>
            <button
              type="button"
              className="link-button"
              onClick={() => {
                if (store.selectProject(p.id) || p.id === state.projectId) navigate(`/project/${p.id}/map`);
              }}
            >
              {p.name}
            </button>
          </li>
        ))}
      </ul>
      <form
        className="row"
        onSubmit={(e) => {
          e.preventDefault();
          if (!newName.trim()) return;
          const id = store.createNewProject(newName.trim());
          if (id) navigate(`/project/${id}/map`);
        }}
      >
        <input aria-label="New project name" placeholder="New project name" value={newName} onChange={(e) => setNewName(e.target.value)} />
        <button type="submit" className="solid-button">
          Create Project
        </button>
      </form>
      <button type="button" className="ghost-button" onClick={() => setConfirmClear(true)}>
        Clear project data
      </button>
      {confirmClear && (
        <ConfirmDialog
          title="Clear project data?"
          confirmLabel="Clear project data"
          onCancel={() => setConfirmClear(false)}
          onConfirm={() => {
            setConfirmClear(false);
            store.clearProjectData();
          }}
        >
          <p>Everything in “{state.projectName}” is removed: the person and the birth on its map. The project itself, your saved charts and your favourites stay.</p>
        </ConfirmDialog>
      )}
      <ThemeSetting />
      <EphemerisSetting />
      <Toasts />
    </main>
  );
}

/** System (the system's light or dark scheme), Light or Dark; kept in the local store. */
function ThemeSetting() {
  const { preference } = useTheme();
  return (
    <fieldset className="theme-choice" data-view="theme-setting">
      <legend>Theme</legend>
      {THEME_PREFERENCES.map((p) => (
        <label key={p} className={`theme-option${preference === p ? ' on' : ''}`}>
          <input
            type="radio"
            name="theme"
            value={p}
            checked={preference === p}
            onChange={() => {
              if (!setThemePreference(p)) notify('The theme could not be saved: the browser refused to store it.', { kind: 'error' });
            }}
          />
          {THEME_LABELS[p]}
        </label>
      ))}
    </fieldset>
  );
}
