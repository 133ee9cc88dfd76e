// The storage upgrade to format "v3" (from the family-tree format). Runs once at start-up;
// every error is ignored and an entry that does not parse is left alone.
import { KEYS, allKeys, isRecord, readText, removeKey, writeText } from '../../storage/localStore';
import { guestChartShell } from './guestChart';
import { DEFAULT_NAME } from './types';

const OLD_NAMES = new Set(['My Family Tree', 'Family Tree', 'My Tree']);
const GENDERS: Record<string, string> = { male: 'he_him', female: 'she_her', other: 'they_them' };

function attempt(step: () => void): void {
  try {
    step();
  } catch {
    /* ignored: the upgrade never stops start-up */
  }
}

function upgradeProject(project: Record<string, unknown>): boolean {
  let changed = false;
  const nodes = Array.isArray(project.nodes) ? project.nodes : [];
  const person = nodes.find((n) => isRecord(n) && n.type === 'person');
  const kept = person ? [person] : [];
  if (!Array.isArray(project.nodes) || project.nodes.length !== kept.length) {
    project.nodes = kept;
    changed = true;
  }
  if (isRecord(person) && isRecord(person.data) && typeof person.data.gender === 'string') {
    const mapped = GENDERS[person.data.gender];
    if (mapped) {
      person.data.gender = mapped;
      changed = true;
    }
  }
  if (!Array.isArray(project.edges) || project.edges.length > 0) {
    project.edges = [];
    changed = true;
  }
  if (typeof project.name === 'string' && OLD_NAMES.has(project.name)) {
    project.name = DEFAULT_NAME;
    changed = true;
  }
  return changed;
}

function firstChartFromProjects(projects: Record<string, unknown>[]): Record<string, unknown> | null {
  for (const project of projects) {
    const node = (project.nodes as unknown[]).find((n) => isRecord(n) && n.type === 'person');
    if (!isRecord(node) || !isRecord(node.data)) continue;
    const person = node.data;
    if (!person.birthDate || !Array.isArray(person.locations)) continue;
    const loc = person.locations.find((l) => isRecord(l) && l.type === 'birth');
    if (!isRecord(loc) || !loc.lat || !loc.lng) continue;
    return {
      ...guestChartShell(),
      name: (project.name as string) || (person.name as string) || DEFAULT_NAME,
      birth_date: person.birthDate ?? null,
      birth_time: person.birthTime ?? null,
      latitude: loc.lat ?? null,
      longitude: loc.lng ?? null,
      city_name: loc.place ?? null,
      timezone: loc.tzId ?? null,
    };
  }
  return null;
}

export function upgradeStorage(): void {
  attempt(() => {
    if (readText(KEYS.migration) === 'v3') return;
    attempt(() => {
      const pairs: [string, string][] = [
        ['guestFamilyTreeCurrentProjectId', KEYS.guestCurrentProject],
        ['familyTreeCurrentProjectId', KEYS.userCurrentProject],
      ];
      for (const [from, to] of pairs) {
        const old = readText(from);
        if (old !== null && readText(to) === null) writeText(to, old);
      }
      for (const k of ['guestFamilyTreeCurrentProjectId', 'familyTreeCurrentProjectId', 'familyTreeRememberedNodes', 'familyTreeRememberedEdges']) {
        removeKey(k);
      }
    });
    const projects: Record<string, unknown>[] = [];
    for (const key of allKeys().filter((k) => k.startsWith(KEYS.projectPrefix))) {
      attempt(() => {
        const parsed = JSON.parse(readText(key) ?? '') as unknown;
        if (!isRecord(parsed)) return;
        if (upgradeProject(parsed)) writeText(key, JSON.stringify(parsed));
        projects.push(parsed);
      });
    }
    attempt(() => {
      if (readText(KEYS.guestBirthMap) !== null) return;
      const chart = firstChartFromProjects(projects);
      if (chart) writeText(KEYS.guestBirthMap, JSON.stringify(chart));
    });
    writeText(KEYS.migration, 'v3');
  });
}
