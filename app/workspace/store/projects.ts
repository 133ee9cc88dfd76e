// The local projects: guest bootstrap, the project list, the current project and its person,
// and the project operations with their messages.
import { storedUncertainty } from '../uncertainty/timeUncertainty';
import { newId } from './ids';
import { KEYS, allKeys, isRecord, readJSONAs, readText, removeKey, writeText } from '../../storage/localStore';
import { avatarIdentity, forgetCachedAvatar } from './avatar';
import { dismissNotice, type Notify } from './notices';
import { DEFAULT_NAME, type Person, type PersonLocation, type Project, type ProjectSummary } from './types';

const projectKey = (id: string) => KEYS.projectPrefix + id;

function emptyProject(id: string, name: string): Project {
  return { id, name, is_permanent: false, nodes: [], edges: [], created_at: new Date().toISOString() };
}

function str(v: unknown): string | undefined {
  return typeof v === 'string' ? v : undefined;
}

function num(v: unknown): number {
  return typeof v === 'number' && Number.isFinite(v) ? v : typeof v === 'string' && v.trim() !== '' && Number.isFinite(Number(v)) ? Number(v) : 0;
}

/** A stored person made safe to use: foreign or missing fields get their defaults. */
export function sanitizePerson(v: unknown): Person | null {
  if (!isRecord(v)) return null;
  const locations: PersonLocation[] = Array.isArray(v.locations)
    ? v.locations.filter(isRecord).map((l) => ({
        type: str(l.type) ?? '',
        place: str(l.place) ?? '',
        lat: num(l.lat),
        lng: num(l.lng),
        tzId: str(l.tzId),
        date: str(l.date),
      }))
    : [];
  return {
    id: str(v.id) ?? `person_${Date.now()}`,
    name: str(v.name) ?? '',
    birthDate: str(v.birthDate),
    birthTime: str(v.birthTime),
    gender: str(v.gender) ?? 'prefer_not_to_say',
    status: str(v.status) ?? 'alive',
    locations,
    avatarSeed: str(v.avatarSeed) ?? null,
    avatarUrl: str(v.avatarUrl) ?? null,
    ...(storedUncertainty(v.timeUncertaintyMinutes) !== undefined ? { timeUncertaintyMinutes: storedUncertainty(v.timeUncertaintyMinutes) } : {}),
  };
}

/** A stored project, or null when the entry is absent, unparsable or not a project. Such an
 *  entry is copied aside and stays in place: its id still opens (as an empty project) until the
 *  user's next save replaces it. */
export function readProject(id: string): Project | null {
  return readJSONAs(projectKey(id), (v) => projectOf(id, v), { keepInPlace: true });
}

function projectOf(id: string, v: unknown): Project | null {
  if (!isRecord(v)) return null;
  try {
    const nodes = Array.isArray(v.nodes) ? v.nodes.filter((n) => isRecord(n) && n.type === 'person') : [];
    const first = nodes[0] as Record<string, unknown> | undefined;
    const person = first ? sanitizePerson(first.data) : null;
    return {
      id,
      name: str(v.name) ?? DEFAULT_NAME,
      is_permanent: v.is_permanent === true,
      nodes: person ? [personNode(person)] : [],
      edges: [],
      created_at: str(v.created_at),
    };
  } catch {
    return null;
  }
}

function personNode(person: Person) {
  return { id: person.id, type: 'person' as const, position: { x: 0, y: 0 }, data: person };
}

function writeProject(project: Project): boolean {
  return writeText(projectKey(project.id), JSON.stringify(project));
}

export function projectPerson(project: Project | null): Person | null {
  return project?.nodes.find((n) => n.type === 'person')?.data ?? null;
}

/** Get or create the local project id. */
export function guestBootstrap(): string {
  const current = readText(KEYS.guestCurrentProject);
  if (current) return current;
  const first = allKeys().find((k) => k.startsWith(KEYS.projectPrefix));
  if (first) {
    const id = first.slice(KEYS.projectPrefix.length);
    writeText(KEYS.guestCurrentProject, id);
    return id;
  }
  const project = emptyProject(newId(), DEFAULT_NAME);
  writeProject(project);
  writeText(KEYS.guestCurrentProject, project.id);
  return project.id;
}

/**
 * The project the workspace opens: the bootstrap's id while its entry exists; a current id
 * whose entry is gone falls back to the first stored project, else to a new one.
 */
export function openableProjectId(): string {
  const id = guestBootstrap();
  if (readText(projectKey(id)) !== null) return id;
  removeKey(KEYS.guestCurrentProject);
  return guestBootstrap();
}

/** Every readable local project, newest first (a missing timestamp counts as the epoch). */
export function listProjects(): ProjectSummary[] {
  const list: ProjectSummary[] = [];
  for (const key of allKeys()) {
    if (!key.startsWith(KEYS.projectPrefix)) continue;
    const p = readProject(key.slice(KEYS.projectPrefix.length));
    if (p) list.push({ id: p.id, name: p.name, is_permanent: p.is_permanent, created_at: p.created_at });
  }
  const time = (p: ProjectSummary) => {
    const t = p.created_at ? Date.parse(p.created_at) : 0;
    return Number.isFinite(t) ? t : 0;
  };
  return list.sort((a, b) => time(b) - time(a));
}

export interface WorkspaceState {
  projectId: string | null;
  projectName: string;
  isPermanent: boolean;
  projects: ProjectSummary[];
  person: Person | null;
  dataLoaded: boolean;
  filters: { gender: string; status: string };
}

export const initialWorkspaceState: WorkspaceState = {
  projectId: null,
  projectName: DEFAULT_NAME,
  isPermanent: false,
  projects: [],
  person: null,
  dataLoaded: false,
  filters: { gender: 'all', status: 'all' },
};

/** The workspace's project state and operations, observable by the screen. */
export class ProjectStore {
  private state: WorkspaceState = initialWorkspaceState;
  private readonly listeners = new Set<() => void>();

  constructor(private readonly notify: Notify) {}

  getState = (): WorkspaceState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(patch: Partial<WorkspaceState>) {
    this.state = { ...this.state, ...patch };
    for (const l of this.listeners) l();
  }

  /**
   * Loads the local projects and opens `wantedId` when given (an entry that no longer parses
   * opens as an empty project under its id, so the workspace still opens), else the stored
   * current one, else the first.
   */
  load(wantedId?: string): void {
    let projects = listProjects();
    if (projects.length === 0 && !wantedId) {
      guestBootstrap();
      projects = listProjects();
    }
    const storedId = readText(KEYS.guestCurrentProject);
    const id = wantedId ?? (projects.some((p) => p.id === storedId) ? storedId : projects[0]?.id) ?? guestBootstrap();
    const project = readProject(id) ?? emptyProject(id, DEFAULT_NAME);
    if (readText(KEYS.guestCurrentProject) !== id) writeText(KEYS.guestCurrentProject, id);
    this.set({
      projectId: id,
      projectName: project.name,
      isPermanent: project.is_permanent,
      projects,
      person: projectPerson(project),
      dataLoaded: true,
    });
  }

  createNewProject(name: string): string | null {
    const noticeId = `create-project-${Date.now()}`;
    this.notify(`Creating project "${name}"...`, { id: noticeId, kind: 'loading' });
    const project = emptyProject(newId(), name);
    if (!writeProject(project)) {
      dismissNotice(noticeId);
      return null;
    }
    writeText(KEYS.guestCurrentProject, project.id);
    this.set({
      projectId: project.id,
      projectName: name,
      isPermanent: false,
      person: null,
      projects: [...this.state.projects, { id: project.id, name, is_permanent: false }],
    });
    this.notify(`Project "${name}" created.`, { id: noticeId, kind: 'success' });
    return project.id;
  }

  selectProject(id: string): boolean {
    if (id === this.state.projectId) {
      this.notify('This project is already open.');
      return false;
    }
    const project = readProject(id);
    if (!project) {
      this.notify('Could not find local project.', { kind: 'error' });
      return false;
    }
    writeText(KEYS.guestCurrentProject, id);
    this.set({ projectId: id, projectName: project.name, isPermanent: project.is_permanent, person: projectPerson(project) });
    return true;
  }

  renameProject(name: string): boolean {
    if (!name.trim()) {
      this.notify('Project name cannot be empty.', { kind: 'error' });
      return false;
    }
    const id = this.state.projectId;
    if (!id) return false;
    const project = readProject(id) ?? emptyProject(id, name);
    if (!writeProject({ ...project, name })) return false;
    this.set({ projectName: name, projects: this.state.projects.map((p) => (p.id === id ? { ...p, name } : p)) });
    this.notify(`Project renamed to: ${name}`, { kind: 'success' });
    return true;
  }

  clearProjectData(): boolean {
    const id = this.state.projectId;
    if (!id) return false;
    const project = readProject(id) ?? emptyProject(id, this.state.projectName);
    if (!writeProject({ ...project, nodes: [], edges: [] })) return false;
    this.set({ person: null });
    this.notify('Project data cleared.', { kind: 'success' });
    return true;
  }

  /** Rebuilds the stored project from id, name and person. `message` null saves silently. */
  saveProject(message?: string | null): boolean {
    const { projectId, projectName, person, isPermanent } = this.state;
    if (!projectId) {
      this.notify('No active project found to save.', { kind: 'error' });
      return false;
    }
    const old = readProject(projectId);
    const project: Project = {
      id: projectId,
      name: projectName,
      is_permanent: old?.is_permanent ?? isPermanent,
      nodes: person ? [personNode(person)] : [],
      edges: [],
      created_at: old?.created_at ?? new Date().toISOString(),
    };
    if (!writeProject(project)) return false;
    if (message !== null) this.notify(message ?? 'Saved!', { kind: 'success', durationMs: 2000 });
    return true;
  }

  /**
   * Replaces the person. A local project is written at once so that nothing typed is lost on a
   * restart; a store that refuses the write keeps the previous person.
   */
  savePerson(person: Person): boolean {
    const isNew = !person.id;
    const next: Person = isNew ? { ...person, id: `person_${Date.now()}`, locations: [] } : person;
    const previous = this.state.person;
    // A changed seed, style or picture makes the cached picture stale (dropped before anyone
    // redraws); a person replaced by another (a chart chosen) leaves no picture behind.
    const projectId = this.state.projectId;
    if (projectId && avatarIdentity(previous) !== avatarIdentity(next)) {
      void forgetCachedAvatar(projectId, next.id);
      if (previous && previous.id !== next.id) void forgetCachedAvatar(projectId, previous.id);
    }
    this.set({ person: next });
    if (!this.state.isPermanent && !this.saveProject(null)) {
      this.set({ person: previous });
      return false;
    }
    if (isNew) this.notify(`Added ${next.name}.`, { kind: 'success' });
    return true;
  }

  /** Removes birth date, time and birth locations (other locations stay). */
  clearBirthData(): void {
    const p = this.state.person;
    if (!p) return;
    const { birthDate: _d, birthTime: _t, ...rest } = p;
    this.savePerson({ ...rest, locations: p.locations.filter((l) => l.type !== 'birth') });
    this.notify('Birth data cleared. Double-tap on the globe to set new birth data.');
  }

  forgetCurrent(): void {
    removeKey(KEYS.guestCurrentProject);
  }
}
