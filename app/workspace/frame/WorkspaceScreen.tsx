// The workspace screen: the left toolbar, the map slot, the panel area, dialogs and notices.
import { useCallback, useEffect, useLayoutEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { markAppReady } from '../../shared/appReady';
import { BirthDataDialog } from '../entry/BirthDataDialog';
import { prefillFromAddress, type Prefill } from '../entry/birthForm';
import { QuickEntryDialog } from '../entry/QuickEntryDialog';
import { useQuickEntry } from '../entry/useQuickEntry';
import { WELCOME_SHOWN_KEY } from '../../storage/localStore';
import { notify } from '../store/notices';
import { ProjectStore } from '../store/projects';
import { birthLocation, birthOfPerson, hasBirthData, type QuickBirthEntry } from '../store/types';
import { LoadingOverlay } from './LoadingOverlay';
import { MapSlot } from './mapSlot';
import { MapStatus } from './MapStatus';
import { useChartList } from './useChartList';
import { useViewState } from './useViewState';
import { useWorkspaceRelocation } from './useWorkspaceRelocation';
import { useWorkspaceZone } from './useWorkspaceZone';
import { PersonCard } from './PersonCard';
import { useGlobeFocus } from './useGlobeFocus';
import { selectedParanOf } from '../../map/layers/paths';
import { homePlace } from '../../map/homeView';
import { chartStore } from '../../chart/settings';
import { ToolbarEntry, WorkspaceToolbar } from './WorkspaceToolbar';
import { Compass, Eraser, LocateFixed, Pencil, Settings, Share2, SlidersHorizontal, Sparkles, X } from 'lucide-react';
import { useWorkspaceFavorites } from './useWorkspaceFavorites';
import { useWorkspaceContextMenu } from './useWorkspaceContextMenu';
import { Toasts } from './Toasts';
import { Announcer, type AnnouncedSelection } from './Announcer';
import { useLocalSpace } from '../../lines/useLocalSpace';
import { useResolvedBirth } from '../../lines/useResolvedBirth';
import { CityCard, type SelectedPlace } from './CityCard';
import { ASTRO_GUIDE_OFFLINE, SHARE_OFFLINE } from './onlineNotices';
import { GlobeSearch } from './GlobeSearch';
import { FlightPanel } from '../../places/FlightPanel';
import { relocateTo, setLocalSpaceOrigin } from '../../lines/visibility';
import { isFavorite } from '../store/favorites';
import { useLines } from '../../lines/useLines';
import { usePersonAvatar } from './usePersonAvatar';
import { WorkspaceGlobe } from './WorkspaceGlobe';
import { storedProjection, useMapView } from '../store/mapView';
import type { AstroLinesResult } from '../../engine/records';
import { chartLinesOnly, withPartnerLines } from '../../lines/visibleLines';
import { useVisibleLines } from '../../lines/useVisibleLines';
import { useStarLines } from '../../lines/useStarLines';
import { starParansNear } from '../../lines/stars';
import { StarCard } from '../../interpretation/StarCard';
import type { GlobePath, Highlight } from '../../map/layers/paths';
import { isSmallScreen } from '../../map/globe/camera';
import { LineCard } from '../../interpretation/LineCard';
import { AnalysisPanel, ZonePanel } from '../../interpretation/AnalysisPanel';
import { analysisTitle, analyzeLocation, NO_BIRTH_DATA_TEXT, type LocationAnalysis, type ZoneAnalysis } from '../../interpretation/analysis';
import { linePanelTitle, type SelectedLine } from '../../interpretation/lineCard';
import { closePanel, closePanelsOfType, currentPanel, EMPTY_STACK, pushPanel, type PanelStack } from './panelStack';
import { ChartWidgetHost } from '../../chart/ChartWidgetHost';
import { useWorkspaceScout } from '../scout/useWorkspaceScout';
import { useWorkspaceTransits } from '../transits/useWorkspaceTransits';
import { scrubberTechniqueOf } from '../transits/techniques';
import { TimelinePanel } from '../timeline/TimelinePanel';
import { useUncertaintyBands } from '../uncertainty/useUncertaintyBands';
import { bandWidthText } from '../../map/layers/uncertaintyBands';
import { useReportPanel } from '../../interpretation/report/useReportPanel';
import { useWorkspaceDuo } from '../duo/useWorkspaceDuo';
import { areCitiesLoaded, getCities } from '../../places/cities';
import { nearestCity } from '../../places/nearest';
import { ConfirmDialog } from '../../shared/ConfirmDialog';
import { chartFieldsOfPartner, type PartnerChart } from '../duo/partnerStore';
import { newChart } from '../../library/library';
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

type Dialog = { kind: 'birth'; prefill: Prefill | null } | null;

/** A clicked place is named after a shipped city this close. */
const PICK_CITY_KM = 25;

export function WorkspaceScreen({ projectId }: { projectId: string }) {
  const store = useMemo(() => new ProjectStore(notify), []);
  const state = useSyncExternalStore(store.subscribe, store.getState);
  const { person, projectName, dataLoaded } = state;
  const [params, setParams] = useSearchParams();
  const navigate = useNavigate();
  const [dialog, setDialog] = useState<Dialog>(null);
  const [panel, setPanel] = useState<'favorites' | 'city' | 'flights' | 'person' | 'timeline' | null>(null);
  const { selected, select, focusAnalysis, focus } = useGlobeFocus();
  // The line cards and analyses on the panel stack.
  const [stack, setStack] = useState<PanelStack>(EMPTY_STACK);
  const viewState = useViewState();
  const { view, setView, visibility, setVisibility } = viewState;
  // the globe or the flat map, and the map's projection, as this project last showed them
  const [mapView, setMapView] = useMapView(projectId);
  // the layer panel, opened from the toolbar's "Preferences"
  const [layersOpen, setLayersOpen] = useState(false);
  // A favourite chosen in the panel or on the globe: fly there and select it (its city card).
  const chooseFavorite = useCallback((lat: number, lng: number, name: string) => {
    select({ lat, lng, name });
    setPanel('city');
  }, [select]);
  const favoritePlaces = useWorkspaceFavorites({
    open: panel === 'favorites',
    setOpen: (open) => setPanel(open ? 'favorites' : null),
    shownCity: panel === 'city' ? selected : null,
    choose: chooseFavorite,
  });
  const { favorites, ops: favoriteOps } = favoritePlaces;

  useLayoutEffect(() => markAppReady(), []);

  useEffect(() => {
    store.load(projectId);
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

  const hasData = hasBirthData(person);
  useEffect(() => {
    if (!dataLoaded || window.innerWidth < 1024) return;
    const t = setTimeout(() => welcomeOnce(hasData), 1000);
    return () => clearTimeout(t);
  }, [dataLoaded]); // eslint-disable-line react-hooks/exhaustive-deps

  // The person's birth, and with the engine's UTC instant for the charts and panels. The lines
  // are the birth moment's wherever one stands: a relocation changes the chart's angles and
  // houses (the relocation chart) and the local space origin, never the lines.
  const loc = birthLocation(person);
  const record = hasData ? birthOfPerson(person) : null;
  const resolvedBirth = useResolvedBirth(record);
  const localOrigin = view.mode === 'localSpace' ? view.localSpaceOrigin : view.mode === 'relocated' ? view.relocationTarget : null;
  const localSpace = useLocalSpace(resolvedBirth, localOrigin, view.mode === 'localSpace' || visibility.showLocalSpace, visibility.moon_parallax);
  const lines = useLines(record, visibility);
  // The relocation chart: of the relocated view's place, else of the selected place.
  const relocation = useWorkspaceRelocation({
    hasData,
    resolvedBirth,
    viewState,
    selected,
    originName: loc?.place,
    onOpen: () => {
      setStack((s) => closePanelsOfType(closePanelsOfType(s, 'line'), 'analysis'));
      setPanel(null);
    },
    onRelocated: () => select(null),
  });
  const quick = useQuickEntry(hasData);
  const chartList = useChartList({ store, projectId, dataLoaded, person, projectName, hasData, onNew: quick.openNew });
  // The visible-line model, computed once here for every view and panel: the chart's lines (with
  // local space) as the switches let them through; the analyses read the chart's own.
  // the chosen fixed stars' lines and parans, while their layer is on
  const starLines = useStarLines(resolvedBirth, visibility);
  const chartVisible = useVisibleLines(lines.result as AstroLinesResult | null, visibility, view, localSpace.lines, starLines);
  const visible = useMemo(() => chartLinesOnly(chartVisible), [chartVisible]);
  const zoneDrawing = useWorkspaceZone(hasData, visible, setStack);

  // The lines that touch a place, on the panel stack; the camera flies there.
  const analyzeAt = useCallback(
    (lat: number, lng: number, name?: string) => {
      if (!hasData) {
        notify(NO_BIRTH_DATA_TEXT);
        return;
      }
      const analysis = analyzeLocation(lat, lng, visible);
      setStack((s) => pushPanel(closePanelsOfType(closePanelsOfType(s, 'line'), 'analysis'), { type: 'analysis', title: analysisTitle(lat, lng), data: { analysis, name } satisfies AnalysisEntry }));
      focusAnalysis(lat, lng);
      if (view.mode === 'localSpace') setView(setLocalSpaceOrigin(view, { lat, lng, name: name ?? analysisTitle(lat, lng) }));
    },
    [hasData, visible, view, setView, focusAnalysis],
  );

  // A clicked line: its card on the stack (the line highlighted), instead of a city or analysis.
  const openLine = useCallback(
    (path: GlobePath, at?: { lat: number; lng: number }) => {
      // the drawn zone's outline opens its analysis, not a line card
      if (path.type === 'zone') {
        const zone = zoneDrawing.zone;
        if (zone) setStack((s) => pushPanel(s, { type: 'zone', title: 'Zone Analysis', data: zone }));
        return;
      }
      const line = selectedLineOf(path);
      const z = path.lineType === 'MC' && path.type === 'planetary' ? (lines.result as AstroLinesResult | null)?.zenithPoints.find((p) => p.planet === path.planet) : undefined;
      const highlight: Highlight | null = path.planet
        ? { planet: path.planet, ...(path.aspectType ? { aspectType: path.aspectType } : path.lineType ? { lineType: path.lineType } : {}) }
        : null;
      const entry: LineEntry = { line, zenith: z ? { lat: z.latitude, lng: z.longitude } : null, highlight, at };
      setStack((s) => pushPanel(closePanelsOfType(closePanelsOfType(s, 'line'), 'analysis'), { type: 'line', title: linePanelTitle(line), data: entry }));
      setPanel((p) => (p === 'city' || p === 'flights' || p === 'person' ? null : p));
    },
    [lines.result, zoneDrawing.zone],
  );
  const top = currentPanel(stack);
  const highlight = top?.type === 'line' ? (top.data as LineEntry).highlight : null;
  // a paran's card on top draws its latitude circle on the globe
  const selectedParan = useMemo(() => (top?.type === 'line' ? selectedParanOf((top.data as LineEntry).line) : null), [top]);
  // "Reset view" returns to where the user stands: the relocation or local space place, else the birth
  const homeLat = loc?.lat;
  const homeLng = loc?.lng;
  const home = useMemo(() => homePlace(view, homeLat !== undefined && homeLng !== undefined ? { lat: homeLat, lng: homeLng } : null), [view, homeLat, homeLng]);
  // the lunar mansions are placed with the chart settings' ayanamsa
  const ayanamsa = useSyncExternalStore(chartStore.subscribe, () => chartStore.getState().settings.ayanamsaSystem);
  // what the live region reads out: the selected line, city, analysed place or person
  const announced: AnnouncedSelection | null =
    top?.type === 'line'
      ? { kind: 'line', line: (top.data as LineEntry).line }
      : panel === 'city' && selected
        ? { kind: 'city', name: selected.name }
        : top?.type === 'analysis'
          ? { kind: 'place', lat: (top.data as AnalysisEntry).analysis.latitude, lng: (top.data as AnalysisEntry).analysis.longitude, name: (top.data as AnalysisEntry).name }
          : panel === 'person' && person
            ? { kind: 'person', name: person.name }
            : top?.type === 'zone'
              ? { kind: 'zone' }
              : null;

  const applyEntry = useCallback(
    (entry: QuickBirthEntry) => {
      if (chartList.applyEntry(entry)) quick.clear();
    },
    [chartList.applyEntry, quick.clear],
  );

  // A city from the globe's search: the quick entry on it without birth data, else the city card.
  const chooseCity = useCallback(
    (lat: number, lng: number, name: string) => {
      // Without birth data the quick entry opens on the city (camera at the standard focus);
      // with it the city is selected and the camera zooms in close.
      if (quick.handleCitySearchSelect(lat, lng, name)) {
        select({ lat, lng, name });
        return;
      }
      select({ lat, lng, name }, true);
      notify(`Zooming to ${name}`);
      setPanel('city');
      // with birth data the city's analysis opens beside its card
      if (hasData) {
        setStack((s) => pushPanel(closePanelsOfType(closePanelsOfType(s, 'line'), 'analysis'), { type: 'analysis', title: analysisTitle(lat, lng), data: { analysis: analyzeLocation(lat, lng, visible), name } satisfies AnalysisEntry }));
      }
    },
    [quick.handleCitySearchSelect, hasData, visible, select],
  );
  // The scout: its toolbar entry, panel and globe markers; a chosen scout city opens like a searched one.
  const scout = useWorkspaceScout(lines.result as AstroLinesResult | null, hasData, chooseCity);
  // The transit overlay: its toolbar switch, the time scrubber under the globe and its lines.
  const transits = useWorkspaceTransits(resolvedBirth, visibility);
  // The bands of the angular lines over the birth time's uncertainty.
  const uncertaintyBands = useUncertaintyBands(resolvedBirth, person?.timeUncertaintyMinutes);
  // The report and export panel: its toolbar entry and the panel.
  const report = useReportPanel({
    result: lines.result as AstroLinesResult | null,
    visible: chartVisible,
    hasData,
    birthDate: person?.birthDate,
    birthTime: person?.birthTime,
    birthLocation: loc?.place,
    birth: resolvedBirth,
    // the map view's projection once this project stored one (the state follows each change)
    mapProjection: storedProjection(projectId) && mapView.projection,
  });
  // Duo mode: its toolbar entry, partner dialog, "Compatible Spots" panel and the partner on the globe.
  const zoomToSpot = useCallback((lat: number, lng: number, name: string) => {
    select({ lat, lng, name }, true);
    notify(`Zooming to ${name}`);
  }, [select]);
  const savePartnerChart = useCallback(
    async (p: PartnerChart) => (await chartList.addChart(newChart(chartFieldsOfPartner(p))))?.id ?? null,
    [chartList.addChart],
  );
  const duo = useWorkspaceDuo({
    hasData,
    userLines: chartVisible.planetary,
    visibility,
    charts: chartList.charts,
    ownChartId: chartList.currentChartId,
    ownRecord: record,
    savePartnerChart,
    onZoom: zoomToSpot,
    onCityInfo: chooseCity,
  });
  // the globe draws the partner's lines beside the chart's
  const globeVisible = useMemo(() => withPartnerLines(chartVisible, duo.partnerVisible, view), [chartVisible, duo.partnerVisible, view]);
  const { standardView } = viewState;

  // A place picked by a single click (while the relocation panel is open): named after the shipped
  // city there when one is near, else by its coordinates.
  const pickPlace = useCallback(
    (lat: number, lng: number) => {
      const city = areCitiesLoaded() ? nearestCity(getCities(), lat, lng, PICK_CITY_KM) : null;
      select({ lat, lng, name: city?.name ?? `${lat.toFixed(4)}°, ${lng.toFixed(4)}°` });
    },
    [select],
  );

  // A place's timeline panel (from the city card, the place analysis or the context menu): the
  // place is selected and the timeline takes the place analysis's room.
  const openTimeline = useCallback(
    (place: SelectedPlace) => {
      // the city card's place is selected already: no second flight there
      if (!selected || selected.lat !== place.lat || selected.lng !== place.lng) select(place);
      setStack((s) => closePanelsOfType(s, 'analysis'));
      setPanel('timeline');
    },
    [select, selected],
  );

  // The context menu at a point of the globe.
  const contextMenu = useWorkspaceContextMenu({
    hasData,
    viewState,
    favorites,
    favoriteOps,
    analyzeAt,
    timelineAt: (lat, lng, name) => openTimeline({ lat, lng, name }),
    enterBirthAt: quick.openOnPlace,
    showFavorites: () => setPanel('favorites'),
  });

  const avatarSrc = usePersonAvatar(state.projectId, person ?? null);
  const hasPendingPoint = !!quick.pendingPoint;
  const [confirmClear, setConfirmClear] = useState(false);

  return (
    <div className="workspace" data-view="workspace" data-project={state.projectId ?? ''}>
      <WorkspaceToolbar avatar={avatarSrc} projectName={projectName}>
        <ToolbarEntry icon={Pencil} label={hasData ? 'Edit Birth Data' : 'Enter Birth Data'} onClick={() => setDialog({ kind: 'birth', prefill: null })} />
        {view.mode !== 'standard' && (
          <ToolbarEntry
            icon={view.mode === 'relocated' ? LocateFixed : Compass}
            label={`${view.mode === 'relocated' ? 'Relocated' : 'Local Space'}: ${(view.mode === 'relocated' ? view.relocationTarget : view.localSpaceOrigin)?.name ?? ''}`}
            badge={view.mode === 'relocated' ? 'Reset' : 'Exit'}
            onClick={standardView}
            data-view="view-mode-tool"
          />
        )}
        {hasData && (
          <ToolbarEntry icon={SlidersHorizontal} label="Preferences" aria-pressed={layersOpen} onClick={() => setLayersOpen(!layersOpen)} data-view="preferences-tool" />
        )}
        {hasData && (
          <ToolbarEntry icon={Sparkles} label="Astro Guide" badge="AI" onClick={() => notify(ASTRO_GUIDE_OFFLINE)} />
        )}
        {scout.toolbarButton}
        {duo.toolbarButton}
        {zoneDrawing.toolbarButton}
        {relocation.toolbarButton}
        {transits.toolbarButton}
        {chartList.toolbarItems}
        {favoritePlaces.toolbarItems}
        {report.toolbarButton}
        {hasData && (
          <ToolbarEntry icon={Share2} label="Share Chart" onClick={() => notify(SHARE_OFFLINE)} />
        )}
        {(hasData || hasPendingPoint) && (
          <ToolbarEntry
            icon={hasData ? Eraser : X}
            label={hasData ? 'Clear Data' : 'Cancel'}
            onClick={() => {
              // clearing the birth data asks first; cancelling a pending point does not
              if (hasData) setConfirmClear(true);
              else quick.clear();
            }}
          />
        )}
        <ToolbarEntry icon={Settings} label="Projects" onClick={() => navigate(`/project/${state.projectId}/settings`)} />
      </WorkspaceToolbar>

      <main className="map-area">
        {/* The globe view mounts here (map slot), reading MapSlot. */}
        <MapSlot.Provider
          value={{ resolvedBirth, lines, pendingPoint: quick.pendingPoint, handleGlobeDoubleTap: quick.handleGlobeDoubleTap, handleCitySearchSelect: quick.handleCitySearchSelect }}
        >
        <div className="map-slot" data-slot="map-view">
          <div className="map-globe">
            <WorkspaceGlobe
              result={lines.result as AstroLinesResult | null}
              visible={globeVisible}
              showAstroLines={viewState.showAstroLines}
              onShowAstroLines={viewState.setShowAstroLines}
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
              focus={focus}
              onContextMenu={contextMenu.open}
              onFavoriteClick={chooseFavorite}
              onAnalyze={analyzeAt}
              onPick={relocation.open ? pickPlace : undefined}
              onPersonClick={() => setPanel('person')}
              onLineClick={openLine}
              highlight={highlight}
              selectedParan={selectedParan}
              home={home}
              ayanamsa={ayanamsa}
              analysisPoint={top?.type === 'analysis' ? { lat: (top.data as AnalysisEntry).analysis.latitude, lng: (top.data as AnalysisEntry).analysis.longitude } : null}
              drawingZone={zoneDrawing.drawing}
              onZonePoint={zoneDrawing.addCorner}
              zoneDrawing={zoneDrawing.drawing ? zoneDrawing.corners : null}
              zone={zoneDrawing.zone ? zoneDrawing.zone.points : null}
              {...scout.globe}
              transit={transits.transit}
              uncertaintyBands={uncertaintyBands}
              {...duo.globe}
              surface={mapView.surface}
              onSurfaceChange={(surface) => setMapView({ surface })}
              projection={mapView.projection}
              onProjectionChange={(projection) => setMapView({ projection })}
              sheet={{ name: person?.name || projectName || '', birth: hasData ? [person?.birthDate, person?.birthTime, loc?.place].filter(Boolean).join(', ') : '' }}
            />
          </div>
          {zoneDrawing.hint}
          <GlobeSearch onChoose={chooseCity} />
          {transits.scrubber}
          <MapStatus
            projectName={projectName}
            person={person}
            birthPlace={hasData ? loc : undefined}
            view={view}
            lines={lines}
            localSpaceError={localSpace.error}
            onEnterBirthData={() => setDialog({ kind: 'birth', prefill: null })}
          />
          <ChartWidgetHost
            resolvedBirth={resolvedBirth}
            birthDate={person?.birthDate}
            birthTime={person?.birthTime}
            birthLocation={loc?.place}
            relocation={relocation.chart.result}
            relocationName={relocation.place?.name}
            isPhone={isSmallScreen()}
            partner={duo.partnerBirth && duo.partner ? { resolvedBirth: duo.partnerBirth, name: duo.partner.name } : null}
          />
          <LoadingOverlay loading={lines.loading} percent={lines.progress?.percent ?? 0} scout={scout.overlay} />
        </div>
        </MapSlot.Provider>
      </main>

      <aside className={`panel-area${isSmallScreen() ? ' panel-area-sheet' : ''}`} aria-label="Panels">
        {top?.type === 'line' && (top.data as LineEntry).line.type === 'star' && (
          <StarCard
            key={top.title}
            name={(top.data as LineEntry).line.planet ?? ''}
            lineType={(top.data as LineEntry).line.lineType}
            star={starLines?.stars.find((s) => s.name === (top.data as LineEntry).line.planet)}
            layout={isSmallScreen() ? 'sheet' : 'compact'}
            onClose={() => setStack(closePanel)}
          />
        )}
        {top?.type === 'line' && (top.data as LineEntry).line.type !== 'star' && (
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
          <AnalysisPanel key={top.title} analysis={(top.data as AnalysisEntry).analysis} placeName={(top.data as AnalysisEntry).name}
            onTimeline={(lat, lng) => openTimeline({ lat, lng, name: (top.data as AnalysisEntry).name ?? analysisTitle(lat, lng) })}
            onClose={() => setStack(closePanel)}
            starParans={starParansNear(chartVisible.starParans ?? [], (top.data as AnalysisEntry).analysis.latitude)}
          />
        )}
        {relocation.panel}
        {top?.type === 'zone' && <ZonePanel analysis={top.data as ZoneAnalysis} onClose={() => setStack(closePanel)} onClear={zoneDrawing.clear} />}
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
            onTimeline={() => openTimeline({ lat: selected.lat, lng: selected.lng, name: selected.name })}
            onEnterBirthData={() => {
              quick.openOnPlace(selected.lat, selected.lng, selected.name);
              setPanel(null);
            }}
          />
        )}
        {panel === 'person' && person && hasData && (
          <PersonCard
            person={person}
            onClose={() => setPanel(null)}
            onEdit={() => {
              setPanel(null);
              setDialog({ kind: 'birth', prefill: null });
            }}
          />
        )}
        {panel === 'timeline' && selected && (
          <TimelinePanel
            place={selected}
            birth={resolvedBirth}
            onClose={() => setPanel('city')}
            onGoTo={(moment, technique) => transits.goTo(moment, scrubberTechniqueOf(technique))}
          />
        )}
        {panel === 'flights' && selected && (
          <FlightPanel destination={selected} home={loc ? { lat: loc.lat, lng: loc.lng } : null} notify={notify} onClose={() => setPanel('city')} />
        )}
        {scout.panel}
        {duo.panel}
        {favoritePlaces.panel}
      </aside>

      {dialog?.kind === 'birth' && (
        <BirthDataDialog person={person} prefill={dialog.prefill} notify={notify} onSave={(p) => store.savePerson(p)} onClose={() => setDialog(null)} />
      )}
      {chartList.dialog}
      {duo.dialog}
      {quick.open && <QuickEntryDialog pin={quick.pendingPoint} city={quick.city} withLocation={!quick.placeOnly} onConfirm={applyEntry} onClose={quick.close} />}
      {contextMenu.menu}
      {confirmClear && (
        <ConfirmDialog
          title="Clear birth data?"
          confirmLabel="Clear Data"
          onCancel={() => setConfirmClear(false)}
          onConfirm={() => {
            setConfirmClear(false);
            store.clearBirthData();
            chartList.forgetChoice();
            quick.clear();
          }}
        >
          <p>
            The birth date, time and place of {projectName} are removed from the map. Your saved charts and favourites stay; open a chart from
            “My Charts” to bring a birth back.
          </p>
        </ConfirmDialog>
      )}
      {report.panel}
      <Announcer selection={announced} />
      <Toasts />
    </div>
  );

}
