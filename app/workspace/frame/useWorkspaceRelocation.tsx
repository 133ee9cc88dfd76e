// The relocation chart in the workspace: the toolbar's "Relocation Chart" button, its panel, and
// the chart of the relocated view's place (else of the selected place) for the chart widget.
import { useState, type ReactNode } from 'react';
import type { ResolvedBirth } from '../../birth/instant';
import { RelocationPanel } from '../../chart/RelocationPanel';
import { useChartStore } from '../../chart/settings';
import { useRelocationChart, type RelocationState } from '../../chart/useCharts';
import { relocateTo, type NamedPlace } from '../../lines/visibility';
import { notify } from '../store/notices';
import type { ViewState } from './useViewState';
import { ToolbarEntry } from './WorkspaceToolbar';
import { ArrowLeftRight } from 'lucide-react';

export interface RelocationInputs {
  hasData: boolean;
  resolvedBirth: ResolvedBirth | null;
  viewState: ViewState;
  /** the selected place (a city, a favourite): the relocation's place outside the relocated view */
  selected: NamedPlace | null;
  /** the birth place's name */
  originName: string | undefined;
  /** opening the panel: the panels it replaces close */
  onOpen(): void;
  /** relocating: the selected place gives way to the relocated one */
  onRelocated(): void;
}

export interface WorkspaceRelocation {
  /** the panel is open: a single click on the globe picks its place */
  open: boolean;
  toolbarButton: ReactNode;
  panel: ReactNode;
  chart: RelocationState;
  place: NamedPlace | null;
}

export function useWorkspaceRelocation({ hasData, resolvedBirth, viewState, selected, originName, onOpen, onRelocated }: RelocationInputs): WorkspaceRelocation {
  const { view, setView, standardView } = viewState;
  const chartSettings = useChartStore().settings;
  const [open, setOpen] = useState(false);
  const place = view.mode === 'relocated' ? view.relocationTarget : selected;
  const chart = useRelocationChart(open || view.mode === 'relocated' ? resolvedBirth : null, place ?? null, chartSettings);
  return {
    open,
    chart,
    place: place ?? null,
    toolbarButton: hasData ? (
      <ToolbarEntry
        icon={ArrowLeftRight}
        label="Relocation Chart"
        aria-pressed={open}
        onClick={() => {
          // the relocation panel takes the panel area: the line cards, analyses and city card close
          if (!open) onOpen();
          setOpen(!open);
        }}
      />
    ) : null,
    panel: open ? (
      <RelocationPanel
        result={chart.result}
        loading={chart.loading}
        error={chart.error}
        originName={originName || 'Birth Location'}
        destinationName={place?.name ?? 'Selected Location'}
        onRecalculate={chart.recalculate}
        relocateLat={place?.lat}
        relocateLng={place?.lng}
        isRelocated={view.mode === 'relocated'}
        onRelocate={(lat, lng) => {
          const name = place?.name ?? 'Selected Location';
          setView(relocateTo(view, { lat, lng, name }));
          onRelocated();
          notify(`Relocated to ${name}: the angles and houses are those of this place now; the planetary lines stay where they are.`, { kind: 'success' });
        }}
        onResetRelocation={() => {
          standardView();
          notify('Returned to standard chart view.', { kind: 'success' });
        }}
        onClose={() => setOpen(false)}
      />
    ) : null,
  };
}
