// The chart widget as the workspace mounts it: the person's natal chart from the engine with
// the shared settings, and the relocated chart when one is open.
import type { RelocationChart } from '../engine/records';
import type { ResolvedBirth } from '../birth/instant';
import { NatalChartWidget } from './NatalChartWidget';
import { useChartStore } from './settings';
import { useNatalChart } from './useCharts';

export function ChartWidgetHost({ resolvedBirth, birthDate, birthTime, birthLocation, relocation, relocationName, isPhone, partner = null }: { resolvedBirth: ResolvedBirth | null; birthDate?: string | undefined; birthTime?: string | undefined; birthLocation?: string | undefined; relocation: RelocationChart | null; relocationName?: string | undefined; isPhone: boolean; /** duo mode: the partner's birth and name (the partner tab) */ partner?: { resolvedBirth: ResolvedBirth | null; name: string } | null }) {
  const { settings } = useChartStore();
  const natal = useNatalChart(resolvedBirth, settings);
  const partnerNatal = useNatalChart(partner?.resolvedBirth ?? null, settings);
  if (!resolvedBirth) return null;
  return (
    <NatalChartWidget
      natalChartResult={natal.chart}
      dayLaterChart={natal.dayLater}
      loading={natal.loading}
      error={natal.error}
      birthDate={birthDate}
      birthTime={birthTime}
      birthLocation={birthLocation}
      relocationResult={relocation}
      relocationLocationName={relocationName}
      isPhone={isPhone}
      isDuoMode={!!partner}
      partnerNatalChartResult={partner ? partnerNatal.chart : null}
      partnerName={partner?.name}
    />
  );
}
