// A place's timeline: for a place and a period, every interval in which a moving line of a
// technique (transits on the birth map, progressions, directions) lies within an orb of the
// place, with the moment it is closest (the exact crossing when it passes over the place) and
// that distance.
//
// Distances are to the line as drawn: an MC or IC line is half of a meridian circle, an ASC or
// DSC line half of the body's horizon circle; from a place on the line's side of the circle
// the distance is the cross-track distance to the circle, from the other side the distance to
// the nearer end of the half. Each series is sampled at a step fine for the body's motion,
// and every sign change of the cross-track distance (a crossing) and every turn of it between
// samples (a station: a line coming close and going back, or passing over and back within one
// step) is refined by bisection and golden-section search. An orb stretch holding several
// crossings is split at the farthest point between them, so each interval has one exact
// moment. Distances in km on the 6371 km sphere; times UTC Julian dates.
#pragma once

#include <string>
#include <vector>

#include "astro/planets.hpp"
#include "core/record.hpp"
#include "lines/techniques.hpp"

namespace lineatlas {

inline constexpr double kDefaultTimelineOrbKm = 500.0;
inline constexpr double kMaxTimelineYears = 100.0;

struct TimelineInterval {
  std::string technique;   // "transits-on-natal", "progressed", "directed"
  std::string planet;      // body name
  std::string line_type;   // "MC", "IC", "ASC", "DSC"
  double start_jd = 0.0;   // the line comes within the orb (or the period starts within it)
  double end_jd = 0.0;     // it leaves the orb (or the period ends)
  double exact_jd = 0.0;   // the crossing, or the closest approach when it does not cross
  std::string exact_utc;   // exact_jd as "YYYY-MM-DDTHH:MM:SSZ"
  double closest_km = 0.0; // distance at exact_jd (0 for a crossing)
  bool operator==(const TimelineInterval&) const = default;
};
constexpr auto describe(RecordTag<TimelineInterval>) {
  using R = TimelineInterval;
  return record("TimelineInterval", field("technique", &R::technique), field("planet", &R::planet),
                field("line_type", &R::line_type), field("start_jd", &R::start_jd), field("end_jd", &R::end_jd),
                field("exact_jd", &R::exact_jd), field("exact_utc", &R::exact_utc),
                field("closest_km", &R::closest_km));
}

struct TimelineResult {
  double latitude = 0.0;
  double longitude = 0.0;
  double from_jd = 0.0;
  double to_jd = 0.0;
  double orb_km = kDefaultTimelineOrbKm;
  std::vector<TimelineInterval> intervals;  // by start, then technique, body and angle order
  double calculation_time = 0.0;            // ms
};
constexpr auto describe(RecordTag<TimelineResult>) {
  using R = TimelineResult;
  return record("TimelineResult", field("latitude", &R::latitude), field("longitude", &R::longitude),
                field("from_jd", &R::from_jd), field("to_jd", &R::to_jd), field("orb_km", &R::orb_km),
                field("intervals", &R::intervals), field("calculation_time", &R::calculation_time));
}

// One technique of a timeline and its bodies (empty: the technique's defaults).
struct TimelineSeries {
  Technique technique = Technique::TransitsOnNatal;
  std::vector<Planet> bodies;
};

struct TimelineRequest {
  double birth_jd_utc = 0.0;
  double lat = 0.0, lng = 0.0;  // the place, degrees
  double from_jd = 0.0, to_jd = 0.0;
  double orb_km = kDefaultTimelineOrbKm;
  std::vector<TimelineSeries> series;  // empty: transits on natal, progressions, directions
  ProgressedAngles angles = ProgressedAngles::SolarArc;
};

// The bodies a technique's timeline follows by default: Jupiter to Pluto and Chiron for
// transits on the birth map, all thirteen for progressions and directions.
std::vector<Planet> default_timeline_bodies(Technique t);

// The timeline of a request. Throws std::invalid_argument, saying why, for a place off the
// globe, a period that is empty, reversed, not finite or longer than 100 years, an orb not in
// (0, 10000] km, or a technique without moving lines (natal, the returns).
TimelineResult calculate_timeline(const TimelineRequest& request);

// Distance (km) from a place to one angle line of a technique's sky at a moment, measured as
// the timeline measures it.
double timeline_line_distance_km(double birth_jd_utc, Technique t, Planet body, LineType angle, double lat,
                                 double lng, double jd_utc, ProgressedAngles angles = ProgressedAngles::SolarArc);

// "YYYY-MM-DDTHH:MM:SSZ" of a UTC Julian date, to the nearest second.
std::string iso_utc_text(double jd_utc);

std::string to_json(const TimelineResult& r);

}  // namespace lineatlas
