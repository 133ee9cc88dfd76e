// The chart widget over the map: a small card on the desktop, a bottom sheet on phones. Shows
// the birth chart or the relocated one (tabs), as the wheel or, in sidereal mode, a square layout.
import { useEffect, useId, useMemo, useRef, useState } from 'react';
import type { NatalChart, RelocationChart } from '../engine/records';
import { chartSystemsLine, houseSystemName } from '../shared/displayNames';
import { useEscape } from '../shared/escape';
import { useTheme, WHEEL_THEME } from '../shared/theme';
import { onTabListKeyDown, tabPanelProps, tabProps } from '../shared/tabs';
import { ChartSettingsPanel } from './ChartSettingsPanel';
import { ChartWheel } from './ChartWheel';
import { dailyMotion, relocatedWheel, wheelPlanets } from './chartData';
import { savePng, saveSvg } from './exportChart';
import { PositionsList } from './PositionsList';
import { chartStore, useChartStore, type ChartSettings } from './settings';
import { VedicChart } from './VedicChart';
import './chart.css';
import { Icon } from '../shared/icons';
import { ChevronDown, ChevronUp, Maximize2, Minimize2, Minus, Settings, X } from 'lucide-react';

export interface NatalChartWidgetProps {
  natalChartResult: NatalChart | null;
  /** the chart a day later: the bodies' daily motion (applying aspects, retrograde) */
  dayLaterChart?: NatalChart | null;
  birthDate?: string | undefined;
  birthTime?: string | undefined;
  birthLocation?: string | undefined;
  personName?: string;
  relocationResult?: RelocationChart | null;
  relocationLocationName?: string | undefined;
  loading?: boolean;
  error?: string | null;
  isPhone?: boolean;
  /** the drawing's theme; by default the interface's */
  isDark?: boolean;
  settings?: ChartSettings;
  onSettingsChange?: (s: ChartSettings) => void;
  onClose?: () => void;
  /** duo mode: a tab for the partner's chart */
  isDuoMode?: boolean;
  partnerNatalChartResult?: NatalChart | null;
  partnerName?: string | undefined;
}

export function NatalChartWidget(props: NatalChartWidgetProps) {
  const shared = useChartStore();
  const settings = props.settings ?? shared.settings;
  const onSettingsChange = props.onSettingsChange ?? ((s: ChartSettings) => chartStore.setSettings(s));
  const { minimized, settingsOpen } = shared;
  const { theme } = useTheme();
  const isDark = props.isDark ?? theme === 'dark';
  const [wide, setWide] = useState(false);
  const [maximized, setMaximized] = useState(false);
  const [tab, setTab] = useState<'natal' | 'relocated'>('natal');
  // in duo mode: whose chart is shown
  const [whose, setWhose] = useState<'person' | 'partner'>('person');
  const svgRef = useRef<SVGSVGElement>(null);
  const duo = !!props.isDuoMode;
  const partnerChart = duo && props.partnerNatalChartResult && props.partnerNatalChartResult.planets.length > 0 ? props.partnerNatalChartResult : null;
  const showPartner = !!partnerChart && whose === 'partner';
  const chart = showPartner ? partnerChart : props.natalChartResult;
  const reloc = props.relocationResult && props.relocationResult.planets.length > 0 ? props.relocationResult : null;
  const showReloc = !!reloc && tab === 'relocated' && !showPartner;
  const personName = props.personName ?? 'You';
  const partnerName = props.partnerName ?? 'Partner';
  const place = props.relocationLocationName ?? 'Relocated';
  const phone = !!props.isPhone;
  // both tab sets show their chart in the one drawing below
  const tabSet = useId();
  const drawingPanel = `${tabSet}-chart`;
  const whoseSet = `${tabSet}-whose`;
  const placeSet = `${tabSet}-place`;

  useEffect(() => {
    if (!reloc) setTab('natal');
  }, [reloc]);
  useEscape(() => {
    if (chartStore.getState().settingsOpen) chartStore.setView({ settingsOpen: false });
    else chartStore.setView({ minimized: true });
  }, !minimized);

  useEffect(() => {
    if (!partnerChart) setWhose('person');
  }, [partnerChart]);
  // the day-later chart is the person's: the partner's wheel goes without daily motion
  const motion = useMemo(() => (chart && !showPartner ? dailyMotion(chart, props.dayLaterChart) : undefined), [chart, showPartner, props.dayLaterChart]);
  const shown = useMemo(() => {
    if (showReloc && reloc) return relocatedWheel(reloc);
    if (!chart) return null;
    return { planets: wheelPlanets(chart, motion), ascendant: chart.ascendant, midheaven: chart.midheaven, cusps: chart.houseCusps };
  }, [showReloc, reloc, chart, motion]);

  if (minimized)
    return (
      <button type="button" className="chart-pill" data-view="chart-pill" onClick={() => chartStore.setView({ minimized: false })}>
        <span aria-hidden>☉</span> Birth Chart
      </button>
    );

  const size = phone ? (maximized ? 340 : wide ? 320 : 260) : wide ? 300 : 200;
  const title = duo ? `${showPartner ? partnerName : personName}'s ${showReloc ? 'Relocated' : 'Chart'}` : showReloc ? 'Relocated Chart' : 'Birth Chart';
  const vedic = settings.zodiacType === 'sidereal' ? 'Vedic' : 'Western';
  const subtitle = phone ? `${showReloc ? `@ ${place} · ` : ''}${vedic} · ${houseSystemName(settings.houseSystem)}` : showReloc ? `@ ${place}` : vedic;
  const style = settings.zodiacType === 'sidereal' ? settings.chartStyle : 'western';
  const tropicalLongitudes = showReloc && reloc ? reloc.planets.map((p) => ({ planet: p.planet, longitude: p.longitude })) : (chart?.planets ?? []).map((p) => ({ planet: p.planet, longitude: p.longitude }));
  const drawing = shown ? (
    style === 'western' ? (
      <ChartWheel ref={svgRef} planets={shown.planets} ascendant={shown.ascendant} midheaven={shown.midheaven} houseCusps={shown.cusps} houseSystem={settings.houseSystem} showHouses={settings.showHouses} size={size} isDark={isDark} />
    ) : (
      <VedicChart ref={svgRef} layout={style} natalPositions={tropicalLongitudes} ascendant={shown.ascendant} zodiacType={settings.zodiacType} ayanamsa={(showReloc ? reloc?.ayanamsa : chart?.ayanamsa) ?? null} size={size} isDark={isDark} />
    )
  ) : (
    <p className="hint">{props.error ?? (props.loading ? 'Calculating chart…' : 'Enter birth data to see the chart.')}</p>
  );

  return (
    <section
      className={`chart-widget ${phone ? 'sheet' : 'card'}${wide ? ' wide' : ''}${maximized ? ' maximized' : ''}`}
      role="dialog"
      aria-label={title}
      data-view="chart-widget"
      data-chart-style={style}
      data-house-system={settings.houseSystem}
      data-zodiac={settings.zodiacType}
    >
      <header>
        <span className={`chart-icon${showReloc ? ' relocated' : showPartner ? ' partner' : ''}`} aria-hidden>
          ☉
        </span>
        <div className="titles">
          <h2>{title}</h2>
          <p className="subtitle">{subtitle}</p>
        </div>
        <button type="button" aria-label="Chart settings" aria-pressed={settingsOpen} onClick={() => chartStore.setView({ settingsOpen: !settingsOpen })}>
          <Icon icon={Settings} />
        </button>
        {phone ? (
          <button type="button" aria-label={maximized ? 'Minimize' : 'Maximize'} onClick={() => setMaximized((m) => !m)}>
            <Icon icon={maximized ? ChevronDown : ChevronUp} />
          </button>
        ) : (
          <button type="button" aria-label={wide ? 'Narrow' : 'Widen'} onClick={() => setWide((w) => !w)}>
            <Icon icon={wide ? Minimize2 : Maximize2} />
          </button>
        )}
        <button type="button" aria-label={phone ? 'Close' : 'Minimize chart'} onClick={() => (props.onClose ? props.onClose() : chartStore.setView({ minimized: true }))}>
          <Icon icon={phone ? X : Minus} />
        </button>
      </header>
      {duo && (
        <div className="chart-tabs" role="tablist" aria-label="Whose chart" onKeyDown={onTabListKeyDown}>
          <button type="button" {...tabProps(whoseSet, 'person', !showPartner, drawingPanel)} onClick={() => setWhose('person')}>
            {personName}
          </button>
          <button type="button" {...tabProps(whoseSet, 'partner', showPartner, drawingPanel)} disabled={!partnerChart} onClick={() => setWhose('partner')}>
            {partnerName}
          </button>
        </div>
      )}
      {reloc && !showPartner && (
        <div className="chart-tabs" role="tablist" aria-label="Chart" onKeyDown={onTabListKeyDown}>
          <button type="button" {...tabProps(placeSet, 'natal', tab === 'natal', drawingPanel)} onClick={() => setTab('natal')}>
            Birth Location
          </button>
          <button type="button" {...tabProps(placeSet, 'relocated', tab === 'relocated', drawingPanel)} onClick={() => setTab('relocated')}>
            {props.relocationLocationName ?? 'Relocated'}
          </button>
        </div>
      )}
      {!phone && props.birthDate && props.birthTime && (
        <p className="birth-line">
          {props.birthDate} at {props.birthTime}
          {props.birthLocation && <span>{props.birthLocation}</span>}
        </p>
      )}
      <div
        className="chart-body"
        {...(reloc && !showPartner ? tabPanelProps(placeSet, tab, drawingPanel) : duo ? tabPanelProps(whoseSet, showPartner ? 'partner' : 'person', drawingPanel) : {})}
      >
        {settingsOpen && phone ? (
          <ChartSettingsPanel settings={settings} onSettingsChange={onSettingsChange} compact />
        ) : (
          <div className="chart-drawing">{drawing}</div>
        )}
        {settingsOpen && !phone && (
          <div className="chart-settings-overlay">
            <ChartSettingsPanel settings={settings} onSettingsChange={onSettingsChange} />
          </div>
        )}
      </div>
      {phone && props.birthDate && props.birthTime && (
        <p className="birth-line">
          {props.birthDate} at {props.birthTime}
          {props.birthLocation && <span>{props.birthLocation}</span>}
        </p>
      )}
      {shown && (!phone || wide || maximized) && (
        <>
          {(wide || phone) && <h3>{phone ? 'Planet Positions' : 'Positions'}</h3>}
          <PositionsList planets={shown.planets} compact={!wide && !phone} showHouses={settings.showHouses} />
        </>
      )}
      {!phone && shown && (
        <p className="chart-footer">
          <span>{chartSystemsLine(settings.houseSystem, settings.zodiacType, settings.ayanamsaSystem)}</span>
          <button type="button" className="link" onClick={() => svgRef.current && saveSvg(svgRef.current)}>
            Save SVG
          </button>
          <button type="button" className="link" onClick={() => svgRef.current && void savePng(svgRef.current, 'chart.png', WHEEL_THEME[isDark ? 'dark' : 'light'].outer)}>
            Save PNG
          </button>
        </p>
      )}
    </section>
  );
}
