// Duo mode in the workspace frame: the toolbar entry, the partner dialog, the partner's lines
// (a second line controller fed through the same birth conversion as the user's) and birth
// place for the globe, and the "Compatible Spots" panel with its analysis.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { birthKey, type Birth } from '../../birth/birth';
import type { ResolvedBirth } from '../../birth/instant';
import type { AstroLinesResult, PlanetaryLine } from '../../engine/records';
import { isSmallScreen } from '../../map/globe/camera';
import { visiblePartnerLines } from '../../lines/visibleLines';
import type { LineVisibility } from '../../lines/visibility';
import { notify } from '../store/notices';
import type { BirthChart } from '../store/types';
import { useResolvedBirth } from '../../lines/useResolvedBirth';
import { useLines } from '../../lines/useLines';
import { DEFAULT_DUO_MODE, type CompatibilityAnalysis, type DuoMode } from './analysis';
import { CompatibilityPanel } from './CompatibilityPanel';
import { PartnerDialog } from './PartnerDialog';
import { birthOfPartner, loadPartner, partnerFromChart, removePartner, savePartner, type PartnerChart } from './partnerStore';
import { runAnalysis } from './runAnalysis';
import { ToolbarEntry } from '../frame/WorkspaceToolbar';
import { HeartHandshake } from 'lucide-react';
import './duo.css';

/** Whether a saved chart holds the birth on the map (the guest's chart mirrors the person under its own id). */
export function isOwnBirth(c: BirthChart, own: Birth | null): boolean {
  return (
    !!own &&
    c.birth_date === own.localDate &&
    (c.birth_time || '12:00').slice(0, 5) === own.localTime.slice(0, 5) &&
    c.latitude === own.place.latitude &&
    c.longitude === own.place.longitude
  );
}

/** The analysis starts this long after everything it needs is there. */
export const TRIGGER_DELAY_MS = 100;

export interface DuoInputs {
  hasData: boolean;
  /** the user's visible planetary lines */
  userLines: readonly PlanetaryLine[];
  visibility: LineVisibility;
  /** the saved charts, and the one on the map (never offered as partner) */
  charts: readonly BirthChart[];
  ownChartId: string | null;
  /** the birth on the map: a saved chart with the same birth is the user's own */
  ownRecord?: Birth | null;
  userName?: string;
  /** keeps a partner entered by hand among the saved charts; the saved chart's id, or null */
  savePartnerChart?: (partner: PartnerChart) => Promise<string | null>;
  onZoom: (lat: number, lng: number, name: string) => void;
  onCityInfo: (lat: number, lng: number, name: string) => void;
}

export interface WorkspaceDuo {
  toolbarButton: ReactNode;
  panel: ReactNode;
  dialog: ReactNode;
  /** the partner's lines as the globe draws them (grey, through the line switches) */
  partnerVisible: PlanetaryLine[];
  globe: { partnerLocation: { lat: number; lng: number; name: string } | null };
  enabled: boolean;
  partner: PartnerChart | null;
  partnerResult: AstroLinesResult | null;
  /** the partner's birth with its instant, while duo mode is on (the chart widget's partner tab) */
  partnerBirth: ResolvedBirth | null;
}

export function useWorkspaceDuo({ hasData, userLines, visibility, charts, ownChartId, ownRecord = null, userName = 'You', savePartnerChart, onZoom, onCityInfo }: DuoInputs): WorkspaceDuo {
  const [enabled, setEnabled] = useState(false);
  const [partner, setPartnerState] = useState<PartnerChart | null>(() => loadPartner());
  const [mode, setModeState] = useState<DuoMode>(DEFAULT_DUO_MODE);
  const [analysis, setAnalysis] = useState<CompatibilityAnalysis | null>(null);
  const [calculating, setCalculating] = useState(false);
  // why the last analysis failed; it is not tried again until the partner or mode changes
  const [failure, setFailure] = useState<string | null>(null);
  const [dialogOpen, setDialogOpen] = useState(false);
  const [panelOpen, setPanelOpen] = useState(false);
  // Bumped whenever the analysis in flight stops being wanted (partner or mode changed, cleared).
  const generation = useRef(0);

  const clearAnalysis = useCallback(() => {
    generation.current++;
    setAnalysis(null);
    setFailure(null);
    setCalculating(false);
  }, []);

  const setPartner = useCallback(
    (p: PartnerChart | null) => {
      setPartnerState(p);
      clearAnalysis();
      // storage failures leave the partner for this run only
      if (p) savePartner(p);
      else removePartner();
    },
    [clearAnalysis],
  );
  const setMode = useCallback(
    (m: DuoMode) => {
      setModeState(m);
      clearAnalysis();
    },
    [clearAnalysis],
  );

  // The partner's lines: a line controller of its own, computed only while duo mode is on.
  const record = useMemo(() => (enabled ? birthOfPartner(partner) : null), [enabled, partner]);
  const partnerBirth = useResolvedBirth(record);
  const partnerLines = useLines(record);
  // Only lines of the partner now chosen count: the controller keeps the last result while it computes the next.
  const key = birthKey(record);
  const linesOf = partnerLines.result?.resolvedBirth.birth;
  const current = !!record && !!partnerBirth && !!linesOf && birthKey(partnerBirth.birth) === key && birthKey(linesOf) === key;
  const partnerResult = current ? (partnerLines.result as AstroLinesResult | null) : null;
  const partnerVisible = useMemo(() => (partnerResult ? visiblePartnerLines(partnerResult.planetaryLines, visibility) : []), [partnerResult, visibility]);

  // The calculation trigger.
  const partnerName = partner?.name || 'Partner';
  useEffect(() => {
    if (!enabled || !partnerBirth || userLines.length === 0 || partnerVisible.length === 0 || calculating || analysis || failure) return;
    const gen = generation.current;
    const t = setTimeout(() => {
      setCalculating(true);
      runAnalysis(userLines, partnerVisible, mode, userName, partnerName).then(
        (a) => {
          if (generation.current !== gen) return;
          setAnalysis(a);
          setCalculating(false);
        },
        (e: unknown) => {
          if (generation.current !== gen) return;
          setFailure(e instanceof Error ? e.message : 'The analysis failed');
          setCalculating(false);
        },
      );
    }, TRIGGER_DELAY_MS);
    return () => clearTimeout(t);
  }, [enabled, partnerBirth, userLines, partnerVisible, calculating, analysis, failure, mode, userName, partnerName]);

  const otherCharts = useMemo(() => charts.filter((c) => c.id !== ownChartId && !isOwnBirth(c, ownRecord)), [charts, ownChartId, ownRecord]);
  const small = isSmallScreen();

  const confirmPartner = (p: PartnerChart) => {
    const enable = (shown: PartnerChart, saved: boolean) => {
      setPartner(shown);
      setEnabled(true);
      setDialogOpen(false);
      if (!small) setPanelOpen(true);
      notify(saved ? `${shown.name} added as partner & saved to My Charts` : `Duo Mode enabled with ${shown.name}`, { kind: 'success' });
    };
    // a partner that is not yet saved is saved among the charts first
    if (p.isSaved || !savePartnerChart) {
      enable(p, false);
      return;
    }
    void savePartnerChart(p).then((id) => enable(id ? { ...p, id, isSaved: true } : p, !!id));
  };
  const switchPartner = (chart: BirthChart) => {
    const p = partnerFromChart(chart);
    if (!p) return;
    setPartner(p);
    notify(`Switched partner to ${p.name}`, { kind: 'success' });
  };
  const clearPartner = () => {
    setPartner(null);
    setEnabled(false);
    setPanelOpen(false);
    notify('Partner chart removed', { kind: 'success' });
  };

  const toolbarButton = hasData ? (
    <ToolbarEntry
      icon={HeartHandshake}
      label={enabled && partner ? `Duo: ${partner.name}` : 'Duo Mode'}
      aria-pressed={enabled}
      data-view="duo-tool"
      onClick={() => {
        if (!partner) {
          setDialogOpen(true);
          return;
        }
        if (enabled) {
          setEnabled(false);
          setPanelOpen(false);
        } else {
          setEnabled(true);
          setPanelOpen(true);
        }
      }}
    />
  ) : null;

  const panel =
    enabled && partner && (panelOpen || small) ? (
      <CompatibilityPanel
        analysis={analysis}
        mode={mode}
        onModeChange={setMode}
        onLocationZoom={onZoom}
        onLocationCityInfo={onCityInfo}
        onClose={() => {
          // closing the panel leaves duo mode; the partner stays
          setEnabled(false);
          setPanelOpen(false);
        }}
        onEditPartner={() => setDialogOpen(true)}
        onClearPartner={clearPartner}
        onSelectPartner={switchPartner}
        savedCharts={otherCharts as BirthChart[]}
        currentPartnerId={partner.id}
        isLoading={calculating}
        error={failure}
        person1Name={userName}
        person2Name={partnerName}
        isMobile={small}
      />
    ) : null;

  const dialog = (
    <PartnerDialog open={dialogOpen} onOpenChange={setDialogOpen} onConfirm={confirmPartner} savedCharts={otherCharts as BirthChart[]} existingPartner={partner} isMobile={small} />
  );

  const partnerLocation = useMemo(
    () => (enabled && partner ? { lat: partner.latitude, lng: partner.longitude, name: partner.name } : null),
    [enabled, partner],
  );
  return {
    toolbarButton,
    panel,
    dialog,
    partnerVisible,
    globe: { partnerLocation },
    enabled,
    partner,
    partnerResult,
    partnerBirth: current ? partnerBirth : null,
  };
}
