// The engine records that reach the interface, each described next to its struct
// (core/record.hpp). The records they hold follow from the descriptions.
#pragma once

#include "astro/charts.hpp"
#include "lines/records.hpp"
#include "lines/star_lines.hpp"
#include "lines/uncertainty_bands.hpp"
#include "scout/city_scout.hpp"
#include "scout/country_rank.hpp"
#include "scout/grid_scout.hpp"

namespace lineatlas::records {

template <class... R>
struct RecordList {};

using EngineRecords =
    RecordList<AstroResult, AstroResultLocal, LocalSpaceResultData, UncertaintyBandsResult, StarLinesResult, StarCatalogueEntry,
               NatalChartResult, RelocationChartResult,
               scout::CityScore, scout::CityRanking, scout::GridResult, scout::RankedCountry>;

}  // namespace lineatlas::records
