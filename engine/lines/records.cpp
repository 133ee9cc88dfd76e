#include "lines/records.hpp"

namespace lineatlas {

const char* line_type_to_string(LineType t) {
  switch (t) {
    case LineType::MC: return "MC";
    case LineType::IC: return "IC";
    case LineType::ASC: return "ASC";
    case LineType::DSC: return "DSC";
  }
  return "MC";
}

std::optional<LineType> line_type_from_string(std::string_view name) {
  if (name == "MC") return LineType::MC;
  if (name == "IC") return LineType::IC;
  if (name == "ASC") return LineType::ASC;
  if (name == "DSC") return LineType::DSC;
  return std::nullopt;
}

}  // namespace lineatlas
