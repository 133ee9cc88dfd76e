// The workspace screen: the left toolbar, the map slot, the panel area, dialogs and notices.
import { useCallback, useEffect, useLayoutEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { markAppReady } from '../../shared/appReady';
import { diagnosticsEnabled } from '../../shared/diagnostics';
import { BirthDataDialog } from '../entry/BirthDataDialog';
import { prefillFromAddress, type Prefill } from '../entry/birthForm';
import { QuickEntryDialog } from '../entry/QuickEntryDialog';
import { useQuickEntry } from '../entry/useQuickEntry';
import { deleteChart, loadCharts, personFromChart, saveChart, updateChart, applyQuickEntry, type ChartFields } from '../store/charts';
import { syncGuestChart } from '../store/guestChart';
import { WELCOME_SHOWN_KEY } from '../../storage/localStore';
import { notify } from '../store/notices';
import { storePendingBirth, takePendingBirth } from '../store/pendingBirth';
import { ProjectStore } from '../store/projects';
import { birthLocation, birthOfPerson, hasBirthData, type BirthChart, type FavoriteCity, type QuickBirthEntry } from '../store/types';
import { ChartDialog } from './ChartDialog';
import { FavoritesPanel, deletedMessage } from './FavoritesPanel';
import { LoadingOverlay } from './LoadingOverlay';
import { MapSlot } from './mapSlot';
import { Toasts } from './Toasts';
import { relocatedBirth } from '../../birth/birth';
import { useLocalSpace } from '../../lines/useLocalSpace';
import { useResolvedBirth } from '../../lines/useResolvedBirth';
import { CityCard, type SelectedPlace } from './CityCard';
import { ContextMenu } from './ContextMenu';
import { ASTRO_GUIDE_OFFLINE, SHARE_OFFLINE } from './onlineNotices';
import { ASK_AI_OFFLINE, COPIED, coordinateText, contextTitle, type ContextAction, type ContextPlace } from './contextMenu';
import { areCitiesLoaded, getCities } from '../../places/cities';
import { nearestCity } from '../../places/nearest';
import { GlobeSearch } from './GlobeSearch';
import { FlightPanel } from '../../places/FlightPanel';
import { loadVisibility, relocateTo, returnToStandard, saveVisibility, setLocalSpaceOrigin, STANDARD_VIEW, type LineVisibility, type ViewMode } from '../../lines/visibility';
import { isFavorite } from '../store/favorites';
import { useFavorites } from './useFavorites';
import { useLines } from '../../lines/useLines';
import { usePersonAvatar } from './usePersonAvatar';
import { WorkspaceGlobe } from './WorkspaceGlobe';
import type { AstroLinesResult, LatLng } from '../../engine/records';
import { computeVisibleLines } from '../../lines/visibleLines';
import type { GlobePath, Highlight } from '../../map/layers/paths';
import { isSmallScreen } from '../../map/globe/camera';
import { LineCard } from '../../interpretation/LineCard';
import { AnalysisPanel, ZonePanel } from '../../interpretation/AnalysisPanel';
import { analysisTitle, analyzeLocation, analyzeZone, NO_BIRTH_DATA_TEXT, ZONE_MIN_POINTS, zoneHint, zoneNotice, type LocationAnalysis, type ZoneAnalysis } from '../../interpretation/analysis';
import { linePanelTitle, type SelectedLine } from '../../interpretation/lineCard';
import { closePanel, closePanelsOfType, currentPanel, EMPTY_STACK, pushPanel, type PanelStack } from './panelStack';
import { ChartWidgetHost } from '../../chart/ChartWidgetHost';
import { RelocationPanel } from '../../chart/RelocationPanel';
import { useChartStore } from '../../chart/settings';
import { useRelocationChart } from '../../chart/useCharts';
import { useWorkspaceScout } from '../scout/useWorkspaceScout';
import { useWorkspaceTransits } from '../transits/useWorkspaceTransits';
import { useUncertaintyBands } from '../uncertainty/useUncertaintyBands';
import { bandWidthText } from '../../map/layers/uncertaintyBands';
import { useReportPanel } from '../../interpretation/report/useReportPanel';
import { useWorkspaceDuo } from '../duo/useWorkspaceDuo';
import '../workspace.css';

function welcomeOnce(hasData: boolean) {
  try {
    if (sessionStorage.getItem(WELCOME_SHOWN_KEY) === 'true') return;
    sessionStorage.setItem(WELCOME_SHOWN_KEY, 'true');
  } catch {
    return;
  }
  if (hasData) notify('Welcome back! Your astrocartography map is ready.', { durationMs: 3000 });
  else
    notify('👋 Welcome to Astrocartography! Double-click anywhere on the globe to set your birth location and enter your birth details.', {
      durationMs: 6000,
    });
}

/** Camera moves: an analysed place, and a chosen city. */
const ANALYSIS_ALTITUDE = 1.2;
const ANALYSIS_ALTITUDE_SMALL = 1.5;
const ANALYSIS_FLY_MS = 1000;
const CITY_ALTITUDE = 0.4;
const CITY_FLY_MS = 1500;

interface LineEntry {
  line: SelectedLine;
  zenith: { lat: number; lng: number } | null;
  highlight: Highlight | null;
  /** where the line was clicked */
  at?: { lat: number; lng: number } | undefined;
}
interface AnalysisEntry {
  analysis: LocationAnalysis;
  name?: string | undefined;
}

/** What a clicked path hands to its card: the path itself, and its crossing for a paran marker. */
function selectedLineOf(path: GlobePath): SelectedLine {
  const { id: _id, color: _color, stroke: _stroke, dash: _dash, ...rest } = path;
  return rest;
}

/** A favourite is the selected place when it is the same point. */
function sameFavoritePlace(f: FavoriteCity, p: { lat: number; lng: number }): boolean {
  return Math.abs(f.latitude - p.lat) < 1e-6 && Math.abs(f.longitude - p.lng) < 1e-6;
}

/** A right click names its place after a shipped city this close. */
const CONTEXT_CITY_KM = 25;

type Dialog = { kind: 'birth'; prefill: Prefill | null } | { kind: 'charts' } | null;

export function WorkspaceScreen({ projectId }: { projectId: string }) {
  const store = useMemo(() => new ProjectStore(notify), []);
  const state = useSyncExternalStore(store.subscribe, store.getState);
  const { person, projectName, dataLoaded } = state;
  const [params, setParams] = useSearchParams();
  const navigate = useNavigate();
  const [dialog, setDialog] = useState<Dialog>(null);
  const [panel, setPanel] = useState<'favorites' | 'city' | 'flights' | null>(null);
  const [selected, setSelected] = useState<(SelectedPlace & { key: number; altitude?: number; durationMs?: number }) | null>(null);
  // The line cards and analyses on the panel stack; the globe's camera target of an analysis.
  const [stack, setStack] = useState<PanelStack>(EMPTY_STACK);
  const [analysisFocus, setAnalysisFocus] = useState<{ lat: number; lng: number; key: number } | null>(null);
  // Zone drawing: the corners while drawing, the finished zone's analysis after.
  const [drawing, setDrawing] = useState(false);
  const [corners, setCorners] = useState<LatLng[]>([]);
  const [zone, setZone] = useState<ZoneAnalysis | null>(null);
  // the globe flies to the selected city and marks it with its name, or to an analysed place
  const focus = useMemo(() => {
    if (analysisFocus && (!selected || analysisFocus.key > selected.key)) {
      const small = isSmallScreen();
      return { lat: analysisFocus.lat, lng: analysisFocus.lng, key: analysisFocus.key, altitude: small ? ANALYSIS_ALTITUDE_SMALL : ANALYSIS_ALTITUDE, durationMs: ANALYSIS_FLY_MS, noMarker: true };
    }
    return selected
      ? {
          lat: selected.lat,
          lng: selected.lng,
          label: selected.name,
          key: selected.key,
          ...(selected.altitude != null ? { altitude: selected.altitude } : {}),
          ...(selected.durationMs != null ? { durationMs: selected.durationMs } : {}),
        }
      : null;
  }, [selected, analysisFocus]);
  const [menu, setMenu] = useState<(ContextPlace & { x: number; y: number }) | null>(null);
  const [view, setView] = useState<ViewMode>(STANDARD_VIEW);
  const [visibility, setVisibilityState] = useState<LineVisibility>(() => loadVisibility());
  const setVisibility = useCallback((v: LineVisibility) => {
    setVisibilityState(v);
    saveVisibility(v);
  }, []);
  const [expanded, setExpanded] = useState(false);
  // the layer panel, opened from the toolbar's "Preferences"
  const [layersOpen, setLayersOpen] = useState(false);
  const [charts, setCharts] = useState<BirthChart[]>([]);
  const [selectedChartId, setSelectedChartId] = useState<string | null>(null);
  const { favorites, ops: favoriteOps } = useFavorites(notify);

  useLayoutEffect(() => markAppReady(), []);

  useEffect(() => {
    store.load(projectId);
    setCharts(loadCharts());
  }, [store, projectId]);

  // action=birth opens the dialog, on the place of lat, lng and place when the address has one.
  useEffect(() => {
    if (!dataLoaded || params.get('action') !== 'birth') return;
    const prefill = prefillFromAddress(params);
    const next = new URLSearchParams(params);
    for (const k of ['lat', 'lng', 'place', 'action']) next.delete(k);
    setParams(next, { replace: true });
    setDialog({ kind: 'birth', prefill });
  }, [dataLoaded, params, setParams]);

  // The guest chart follows the person and project name once loading has finished.
  useEffect(() => {
    if (!dataLoaded) return;
    if (syncGuestChart(person, projectName)) setCharts(loadCharts());
  }, [dataLoaded, person, projectName]);

  const hasData = hasBirthData(person);
  // The chart on screen: the one chosen from the list, else the guest chart that mirrors the person.
  const currentChartId = selectedChartId ?? (hasData ? (charts[0]?.id ?? null) : null);
  useEffect(() => {
    if (!dataLoaded || window.innerWidth < 1024) return;
    const t = setTimeout(() => welcomeOnce(hasData), 1000);
    return () => clearTimeout(t);
  }, [dataLoaded]); // eslint-disable-line react-hooks/exhaustive-deps

  // Birth record → BirthData with the engine's UTC instant. In the relocated view the lines are
  // those of the same wall-clock time read at the target place (a birth there).
  const loc = birthLocation(person);
  const record = hasData ? birthOfPerson(person) : null;
  const resolvedBirth = useResolvedBirth(record);
  const linesBirth = view.mode === 'relocated' ? relocatedBirth(record, view.relocationTarget) : record;
  const localSpace = useLocalSpace(resolvedBirth, view.mode === 'localSpace' ? view.localSpaceOrigin : null, view.mode === 'localSpace' || visibility.showLocalSpace);
  const lines = useLines(linesBirth);
  // The relocation chart: of the relocated view's place, else of the selected place.
  const chartSettings = useChartStore().settings;
  const [relocationOpen, setRelocationOpen] = useState(false);
  const relocationPlace = view.mode === 'relocated' ? view.relocationTarget : selected;
  const relocation = useRelocationChart(relocationOpen || view.mode === 'relocated' ? resolvedBirth : null, relocationPlace ?? null, chartSettings);
  const quick = useQuickEntry(hasData);
  // The lines the globe shows, as the analyses read them.
  const visible = useMemo(
    () => computeVisibleLines({ result: lines.result as AstroLinesResult | null, visibility, view, showAstroLines: true, localSpace: null, partnerLines: null }),
    [lines.result, visibility, view],
  );

  // The lines that touch a place, on the panel stack; the camera flies there.
  const analyzeAt = useCallback(
    (lat: number, lng: number, name?: string) => {
      if (!hasData) {
        notify(NO_BIRTH_DATA_TEXT);
        return;
      }
      const analysis = analyzeLocation(lat, lng, visible);
      setStack((s) => pushPanel(closePanelsOfType(closePanelsOfType(s, 'line'), 'analysis'), { type: 'analysis', title: analysisTitle(lat, lng), data: { analysis, name } satisfies AnalysisEntry }));
      setAnalysisFocus({ lat, lng, key: performance.now() });
      if (view.mode === 'localSpace') setView(setLocalSpaceOrigin(view, { lat, lng, name: name ?? analysisTitle(lat, lng) }));
    },
    [hasData, visible, view],
  );

  // A clicked line: its card on the stack (the line highlighted), instead of a city or analysis.
  const openLine = useCallback(
    (path: GlobePath, at?: { lat: number; lng: number }) => {
      const line = selectedLineOf(path);
      const z = path.lineType === 'MC' && path.type === 'planetary' ? (lines.result as AstroLinesResult | null)?.zenithPoints.find((p) => p.planet === path.planet) : undefined;
      const highlight: Highlight | null = path.planet
        ? { planet: path.planet, ...(path.aspectType ? { aspectType: path.aspectType } : path.lineType ? { lineType: path.lineType } : {}) }
        : null;
      const entry: LineEntry = { line, zenith: z ? { lat: z.latitude, lng: z.longitude } : null, highlight, at };
      setStack((s) => pushPanel(closePanelsOfType(closePanelsOfType(s, 'line'), 'analysis'), { type: 'line', title: linePanelTitle(line), data: entry }));
      setPanel((p) => (p === 'city' || p === 'flights' ? null : p));
    },
    [lines.result],
  );
  const top = currentPanel(stack);
  const highlight = top?.type === 'line' ? (top.data as LineEntry).highlight : null;

  const toggleDrawing = () => {
    if (zone) {
      setZone(null);
      setCorners([]);
      setStack((s) => closePanelsOfType(s, 'zone'));
      return;
    }
    if (!drawing) {
      setCorners([]);
      setDrawing(true);
      return;
    }
    setDrawing(false);
    if (corners.length < ZONE_MIN_POINTS) {
      setCorners([]);
      return;
    }
    const r = analyzeZone(corners, visible);
    if (!r.ok) {
      notify(r.error, { kind: 'error' });
      setCorners([]);
      return;
    }
    setZone(r.analysis);
    setStack((s) => pushPanel(s, { type: 'zone', title: 'Zone Analysis', data: r.analysis }));
    notify(zoneNotice(r.analysis), { kind: 'success' });
  };
  const clearZone = () => {
    setZone(null);
    setCorners([]);
    setDrawing(false);
    setStack((s) => closePanelsOfType(s, 'zone'));
  };

  const applyEntry = useCallback(
    (entry: QuickBirthEntry) => {
      // There is no online sign-in in this build: the entry waits under its key and is taken
      // back at once, by the same one-hour rule a sign-in would apply.
      storePendingBirth(entry);
      const pending = takePendingBirth();
      if (!pending) return;
      const outcome = applyQuickEntry(pending, store.getState().person, selectedChartId);
      if (!store.savePerson(outcome.person)) return;
      const chart = outcome.update && selectedChartId ? updateChart(selectedChartId, outcome.chart) : saveChart(outcome.chart as ChartFields);
      if (chart) setSelectedChartId(chart.id);
      setCharts(loadCharts());
      notify(outcome.message, { kind: 'success' });
      quick.clear();
    },
    [store, selectedChartId, quick.clear],
  );

  // A city from the globe's search: the quick entry on it without birth data, else the city card.
  const chooseCity = useCallback(
    (lat: number, lng: number, name: string) => {
      // Without birth data the quick entry opens on the city (camera at the standard focus);
      // with it the city is selected and the camera zooms in close.
      if (quick.handleCitySearchSelect(lat, lng, name)) {
        setSelected({ lat, lng, name, key: performance.now() });
        return;
      }
      setSelected({ lat, lng, name, key: performance.now(), altitude: CITY_ALTITUDE, durationMs: CITY_FLY_MS });
      notify(`Zooming to ${name}`);
      setPanel('city');
      // with birth data the city's analysis opens beside its card
      if (hasData) {
        setStack((s) => pushPanel(closePanelsOfType(closePanelsOfType(s, 'line'), 'analysis'), { type: 'analysis', title: analysisTitle(lat, lng), data: { analysis: analyzeLocation(lat, lng, visible), name } satisfies AnalysisEntry }));
      }
    },
    [quick.handleCitySearchSelect, hasData, visible],
  );
  // The scout: its toolbar entry, panel and globe markers; a chosen scout city opens like a searched one.
  const scout = useWorkspaceScout(lines.result as AstroLinesResult | null, hasData, chooseCity);
  // The transit overlay: its toolbar switch, the time scrubber under the globe and its lines.
  const transits = useWorkspaceTransits();
  // The bands of the angular lines over the birth time's uncertainty.
  const uncertaintyBands = useUncertaintyBands(resolvedBirth, person?.timeUncertaintyMinutes);
  // The report and export panel: its toolbar entry and the panel.
  const report = useReportPanel({
    result: lines.result as AstroLinesResult | null,
    visibility,
    view,
    localSpace: localSpace.lines,
    hasData,
    birthDate: person?.birthDate,
    birthTime: person?.birthTime,
    birthLocation: loc?.place,
  });
  // A favourite chosen in the panel or on the globe: fly there and select it (its city card).
  const chooseFavorite = useCallback((lat: number, lng: number, name: string) => {
    setSelected({ lat, lng, name, key: performance.now() });
    setPanel('city');
  }, []);
  // Duo mode: its toolbar entry, partner dialog, "Compatible Spots" panel and the partner on the globe.
  const zoomToSpot = useCallback((lat: number, lng: number, name: string) => {
    setSelected({ lat, lng, name, key: performance.now(), altitude: CITY_ALTITUDE, durationMs: CITY_FLY_MS });
    notify(`Zooming to ${name}`);
  }, []);
  const duo = useWorkspaceDuo({ hasData, userLines: visible.planetary, visibility, charts, ownChartId: currentChartId, ownRecord: record, onZoom: zoomToSpot, onCityInfo: chooseCity });
  const standardView = useCallback(() => {
    const next = returnToStandard(visibility);
    setView(next.view);
    setVisibility(next.visibility);
  }, [visibility, setVisibility]);

  // The context menu at a point of the globe, titled by the shipped city there when one is near.
  const openMenu = useCallback((lat: number, lng: number, x: number, y: number) => {
    const city = areCitiesLoaded() ? nearestCity(getCities(), lat, lng, CONTEXT_CITY_KM) : null;
    setMenu({ lat, lng, x, y, name: city?.name });
  }, []);
  const menuAction = (action: ContextAction, place: ContextPlace) => {
    const named = { lat: place.lat, lng: place.lng, name: contextTitle(place) };
    switch (action) {
      case 'analyze':
        analyzeAt(place.lat, place.lng, place.name);
        break;
      case 'relocate':
        setView(relocateTo(view, named));
        break;
      case 'localOrigin':
        setView(setLocalSpaceOrigin(view, named));
        break;
      case 'enterBirth':
        quick.openOnPlace(place.lat, place.lng, named.name);
        break;
      case 'askAi':
        notify(ASK_AI_OFFLINE);
        break;
      case 'favorite':
        if (isFavorite(favorites, place.lat, place.lng)) setPanel('favorites');
        else favoriteOps.toggleFavorite(place.lat, place.lng, named.name);
        break;
      case 'copy':
        void navigator.clipboard
          .writeText(coordinateText(place))
          .then(() => notify(COPIED, { kind: 'success' }))
          .catch(() => notify(`Copy failed: ${coordinateText(place)}`, { kind: 'error' }));
        break;
    }
  };

  const avatarSrc = usePersonAvatar(state.projectId, person ?? null);
  const hasPendingPoint = !!quick.pendingPoint;

  return (
    <div className="workspace" data-view="workspace" data-project={state.projectId ?? ''}>
      <nav className={`toolbar${expanded ? ' expanded' : ''}`} aria-label="Workspace" onMouseEnter={() => setExpanded(true)} onMouseLeave={() => setExpanded(false)}>
        <div className="toolbar-person">
          {avatarSrc && <img src={avatarSrc} alt="" width={32} height={32} />}
          <span className="label">{projectName}</span>
        </div>
        <button type="button" className="tool" onClick={() => setDialog({ kind: 'birth', prefill: null })}>
          <span aria-hidden>✎</span>
          <span className="label">{hasData ? 'Edit Birth Data' : 'Enter Birth Data'}</span>
        </button>
        {view.mode !== 'standard' && (
          <button type="button" className="tool" onClick={standardView} data-view="view-mode-tool">
            <span aria-hidden>{view.mode === 'relocated' ? '⌖' : '✳'}</span>
            <span className="label">
              {view.mode === 'relocated' ? 'Relocated' : 'Local Space'}: {(view.mode === 'relocated' ? view.relocationTarget : view.localSpaceOrigin)?.name}{' '}
              <span className="badge">{view.mode === 'relocated' ? 'Reset' : 'Exit'}</span>
            </span>
          </button>
        )}
        {hasData && (
          <button type="button" className="tool" aria-pressed={layersOpen} onClick={() => setLayersOpen(!layersOpen)} data-view="preferences-tool">
            <span aria-hidden>☰</span>
            <span className="label">Preferences</span>
          </button>
        )}
        {hasData && (
          <button type="button" className="tool" onClick={() => notify(ASTRO_GUIDE_OFFLINE)}>
            <span aria-hidden>✦</span>
            <span className="label">
              Astro Guide <span className="badge">AI</span>
            </span>
          </button>
        )}
        {scout.toolbarButton}
        {duo.toolbarButton}
        {hasData && (
          <button type="button" className="tool" aria-pressed={drawing || !!zone} onClick={toggleDrawing} data-view="zone-tool">
            <span aria-hidden>⬠</span>
            <span className="label">
              {zone ? 'Clear Zone' : drawing ? `${corners.length >= ZONE_MIN_POINTS ? 'Complete' : 'Cancel'} (${corners.length} pts)` : 'Draw Zone'}
            </span>
          </button>
        )}
        {hasData && (
          <button
            type="button"
            className="tool"
            aria-pressed={relocationOpen}
            onClick={() => {
              // the relocation panel takes the panel area: the line cards, analyses and city card close
              if (!relocationOpen) {
                setStack((s) => closePanelsOfType(closePanelsOfType(s, 'line'), 'analysis'));
                setPanel(null);
              }
              setRelocationOpen(!relocationOpen);
            }}
          >
            <span aria-hidden>⇄</span>
            <span className="label">Relocation Chart</span>
          </button>
        )}
        {transits.toolbarButton}
        <button type="button" className="tool" onClick={() => setDialog({ kind: 'charts' })}>
          <span aria-hidden>☉</span>
          <span className="label">My Charts</span>
        </button>
        {charts.length > 0 && (
          <ul className="tool-list" aria-label="Saved charts">
            {charts.map((c) => (
              <li key={c.id}>
                <button type="button" className="tool sub" aria-current={c.id === currentChartId ? 'true' : undefined} onClick={() => selectChart(c)}>
                  <span className="label">{c.name}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
        <button type="button" className="tool sub" onClick={quick.openNew}>
          <span className="label">New Chart</span>
        </button>
        <button type="button" className="tool" aria-pressed={panel === 'favorites'} onClick={() => setPanel(panel === 'favorites' ? null : 'favorites')}>
          <span aria-hidden>★</span>
          <span className="label">Favorites</span>
        </button>
        {favorites.length > 0 && (
          <ul className="tool-list" aria-label="Favorite places">
            {favorites.map((f) => (
              <li key={f.id}>
                <button
                  type="button"
                  className="tool sub"
                  aria-current={panel === 'city' && selected && sameFavoritePlace(f, selected) ? 'true' : undefined}
                  onClick={() => chooseFavorite(f.latitude, f.longitude, f.city_name)}
                >
                  <span className="label">{f.city_name}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
        {report.toolbarButton}
        {hasData && (
          <button type="button" className="tool" onClick={() => notify(SHARE_OFFLINE)}>
            <span aria-hidden>⇪</span>
            <span className="label">Share Chart</span>
          </button>
        )}
        {(hasData || hasPendingPoint) && (
          <button
            type="button"
            className="tool"
            onClick={() => {
              if (hasData) {
                store.clearBirthData();
                setSelectedChartId(null);
              }
              quick.clear();
            }}
          >
            <span aria-hidden>⌫</span>
            <span className="label">{hasData ? 'Clear Data' : 'Cancel'}</span>
          </button>
        )}
        <button type="button" className="tool" onClick={() => navigate(`/project/${state.projectId}/settings`)}>
          <span aria-hidden>⚙</span>
          <span className="label">Projects</span>
        </button>
      </nav>

      <main className="map-area">
        {/* The globe view mounts here (map slot), reading MapSlot. */}
        <MapSlot.Provider
          value={{ resolvedBirth, lines, pendingPoint: quick.pendingPoint, handleGlobeDoubleTap: quick.handleGlobeDoubleTap, handleCitySearchSelect: quick.handleCitySearchSelect }}
        >
        <div className="map-slot" data-slot="map-view">
          <div className="map-globe">
            <WorkspaceGlobe
              result={lines.result as AstroLinesResult | null}
              person={person ?? null}
              avatar={avatarSrc}
              favorites={favorites}
              pendingPoint={quick.pendingPoint}
              hasData={hasData}
              onDoubleTap={quick.handleGlobeDoubleTap}
              view={view}
              visibility={visibility}
              onVisibilityChange={setVisibility}
              layerPanelOpen={layersOpen && hasData}
              onLayerPanelClose={() => setLayersOpen(false)}
              localSpace={localSpace.lines}
              focus={focus}
              onContextMenu={openMenu}
              onFavoriteClick={chooseFavorite}
              onAnalyze={analyzeAt}
              onLineClick={openLine}
              highlight={highlight}
              analysisPoint={top?.type === 'analysis' ? { lat: (top.data as AnalysisEntry).analysis.latitude, lng: (top.data as AnalysisEntry).analysis.longitude } : null}
              drawingZone={drawing}
              onZonePoint={(lat, lng) => setCorners((c) => [...c, [lat, lng]])}
              zoneDrawing={drawing ? corners : null}
              zone={zone ? zone.points : null}
              {...scout.globe}
              transit={transits.transit}
              uncertaintyBands={uncertaintyBands}
              {...duo.globe}
            />
          </div>
          {(drawing || zone) && (
            <p className="zone-hint" role="status" data-view="zone-hint">
              {zone ? zoneHint(zone.points.length, true) : zoneHint(corners.length, false)}
            </p>
          )}
          <GlobeSearch onChoose={chooseCity} />
          {transits.scrubber}
          <div className={hasData && loc ? 'map-status map-status-card' : 'map-status map-status-card map-status-prompt'} data-view="map-status" data-lines={lines.result ? 'ready' : lines.loading ? 'loading' : 'none'}>
            {hasData && loc ? (
              <>
                <h1>{projectName}</h1>
                <p data-view="birth-summary">
                  {person?.birthDate} {person?.birthTime} · {loc.place} {loc.tzId ? `(${loc.tzId})` : ''}
                </p>
                {view.mode === 'relocated' && view.relocationTarget && (
                  <p data-view="relocated-note">
                    Relocated to {view.relocationTarget.name}: the birth time is read as local time there, so these are the lines of a birth at that place.
                  </p>
                )}
                {view.mode === 'localSpace' && localSpace.error && <p className="error">{localSpace.error}</p>}
                {lines.result ? (
                  <p data-view="lines-summary">
                    {lines.result.planetaryLines.length} planetary lines
                    {/* the backend and its time are development aids */}
                    {diagnosticsEnabled() && ` (${lines.result.calculationBackend}, ${Math.round(lines.result.calculationTime)} ms)`}
                  </p>
                ) : lines.error ? (
                  <p className="error">{lines.error}</p>
                ) : lines.available === false ? (
                  <p className="error">The line engine could not be loaded. Reload the window to try again.</p>
                ) : null}
              </>
            ) : (
              <>
                <h1>{projectName}</h1>
                <p className="hint">Enter your birth date, time and place to map your planetary lines.</p>
                <button type="button" className="solid-button" onClick={() => setDialog({ kind: 'birth', prefill: null })}>
                  Enter Birth Data
                </button>
              </>
            )}
          </div>
          <ChartWidgetHost
            resolvedBirth={resolvedBirth}
            birthDate={person?.birthDate}
            birthTime={person?.birthTime}
            birthLocation={loc?.place}
            relocation={relocation.result}
            relocationName={relocationPlace?.name}
            isPhone={isSmallScreen()}
            partner={duo.partnerBirth && duo.partner ? { resolvedBirth: duo.partnerBirth, name: duo.partner.name } : null}
          />
          <LoadingOverlay loading={lines.loading} percent={lines.progress?.percent ?? 0} scout={scout.overlay} />
        </div>
        </MapSlot.Provider>
      </main>

      <aside className={`panel-area${isSmallScreen() ? ' panel-area-sheet' : ''}`} aria-label="Panels">
        {top?.type === 'line' && (
          <LineCard
            key={top.title}
            line={(top.data as LineEntry).line}
            zenith={(top.data as LineEntry).zenith}
            bandNote={bandWidthText(uncertaintyBands, (top.data as LineEntry).line, (top.data as LineEntry).at)}
            layout={isSmallScreen() ? 'sheet' : 'compact'}
            onClose={() => setStack(closePanel)}
            onCityClick={(lat, lng, name) => chooseCity(lat, lng, name)}
          />
        )}
        {top?.type === 'analysis' && (
          <AnalysisPanel key={top.title} analysis={(top.data as AnalysisEntry).analysis} placeName={(top.data as AnalysisEntry).name} onClose={() => setStack(closePanel)} />
        )}
        {relocationOpen && (
          <RelocationPanel
            result={relocation.result}
            loading={relocation.loading}
            error={relocation.error}
            originName={loc?.place || 'Birth Location'}
            destinationName={relocationPlace?.name ?? 'Selected Location'}
            onRecalculate={relocation.recalculate}
            relocateLat={relocationPlace?.lat}
            relocateLng={relocationPlace?.lng}
            isRelocated={view.mode === 'relocated'}
            onRelocate={(lat, lng) => {
              setView(relocateTo(view, { lat, lng, name: relocationPlace?.name ?? 'Selected Location' }));
              setSelected(null);
              notify('Relocated! Lines recalculated for this location.', { kind: 'success' });
            }}
            onResetRelocation={() => {
              standardView();
              notify('Returned to standard chart view.', { kind: 'success' });
            }}
            onClose={() => setRelocationOpen(false)}
          />
        )}
        {top?.type === 'zone' && <ZonePanel analysis={top.data as ZoneAnalysis} onClose={() => setStack(closePanel)} onClear={clearZone} />}
        {panel === 'city' && selected && (
          <CityCard
            place={selected}
            favorite={isFavorite(favorites, selected.lat, selected.lng)}
            hasBirthData={hasData}
            onClose={() => setPanel(null)}
            onFavorite={() => {
              favoriteOps.toggleFavorite(selected.lat, selected.lng, selected.name);
            }}
            onRelocate={() => {
              setView(relocateTo(view, { lat: selected.lat, lng: selected.lng, name: selected.name }));
              setPanel(null);
            }}
            onLocalOrigin={() => {
              setView(setLocalSpaceOrigin(view, { lat: selected.lat, lng: selected.lng, name: selected.name }));
              setPanel(null);
            }}
            onFlights={() => setPanel('flights')}
            onEnterBirthData={() => {
              quick.openOnPlace(selected.lat, selected.lng, selected.name);
              setPanel(null);
            }}
          />
        )}
        {panel === 'flights' && selected && (
          <FlightPanel destination={selected} home={loc ? { lat: loc.lat, lng: loc.lng } : null} notify={notify} onClose={() => setPanel('city')} />
        )}
        {scout.panel}
        {duo.panel}
        {panel === 'favorites' && (
          <FavoritesPanel
            favorites={favorites}
            onClose={() => setPanel(null)}
            onChoose={(f) => chooseFavorite(f.latitude, f.longitude, f.city_name)}
            onNotes={(id, notes) => favoriteOps.updateFavoriteNotes(id, notes)}
            onDelete={(ids) => {
              if (!favoriteOps.removeMultipleFavorites(ids)) {
                notify('Failed to delete favorites. Please try again.', { kind: 'error' });
                return false;
              }
              notify(deletedMessage(ids.length), { kind: 'success' });
              return true;
            }}
          />
        )}
      </aside>

      {dialog?.kind === 'birth' && (
        <BirthDataDialog person={person} prefill={dialog.prefill} notify={notify} onSave={(p) => store.savePerson(p)} onClose={() => setDialog(null)} />
      )}
      {dialog?.kind === 'charts' && (
        <ChartDialog
          charts={charts}
          currentId={currentChartId}
          onClose={() => setDialog(null)}
          onSelect={(c) => {
            selectChart(c);
            setDialog(null);
          }}
          onUpdate={(id, fields) => {
            const chart = updateChart(id, fields);
            if (!chart) return false;
            setCharts(loadCharts());
            selectChart(chart);
            return true;
          }}
          onDelete={(id) => {
            deleteChart(id);
            if (id === selectedChartId) setSelectedChartId(null);
            setCharts(loadCharts());
          }}
          onNew={() => {
            setDialog(null);
            quick.openNew();
          }}
        />
      )}
      {duo.dialog}
      {quick.open && <QuickEntryDialog pin={quick.pendingPoint} city={quick.city} withLocation={!quick.placeOnly} onConfirm={applyEntry} onClose={quick.close} />}
      {menu && (
        <ContextMenu
          place={menu}
          x={menu.x}
          y={menu.y}
          hasBirthData={hasData}
          isFavorite={isFavorite(favorites, menu.lat, menu.lng)}
          onClose={() => setMenu(null)}
          onAction={(a) => menuAction(a, menu)}
        />
      )}
      {report.panel}
      <Toasts />
    </div>
  );

  function selectChart(chart: BirthChart) {
    if (store.savePerson(personFromChart(chart, store.getState().person))) {
      setSelectedChartId(chart.id);
      notify(`Loaded chart: ${chart.name}`, { kind: 'success' });
    }
  }
}
