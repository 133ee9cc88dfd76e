// The operation table's descriptions against what its operations do: each declared
// parameter is read at its position as its kind, and each result type is one the interface's
// type generator understands.
#include <gtest/gtest.h>

#include <string>

#include "api/operations.hpp"
#include "api/typescript.hpp"

namespace lineatlas::api {
namespace {

// A value each kind accepts (a position for objects: the only object parameters), and one
// it refuses; json and callback parameters take any value.
Json good(const Param& p) {
  switch (p.kind) {
    case Kind::f64: return 1.0;
    case Kind::i32: return 1;  // side parameters take -1 or 1
    case Kind::u32:
    case Kind::u8: return 1u;  // parsed JSON holds non-negative integers as unsigned
    case Kind::boolean: return false;
    case Kind::string: return "";
    case Kind::bytes: return Json::array();
    case Kind::planet:
    case Kind::aspect: return 0u;
    case Kind::array: return Json::array();
    case Kind::object:
      return Json{{"planet", "Sun"}, {"right_ascension", 1.0}, {"declination", 0.0}, {"ecliptic_longitude", 0.0}};
    case Kind::json: return "[]";
    case Kind::callback: return nullptr;
  }
  return nullptr;
}

Json bad(const Param& p) {
  switch (p.kind) {
    case Kind::string: return 1;
    case Kind::planet:
    case Kind::aspect: return true;
    case Kind::json:
    case Kind::callback: return nullptr;  // not checked
    default: return "x";
  }
}

TEST(OperationTable, EachParameterIsReadAtItsPositionAsItsKind) {
  std::size_t checked = 0;
  for (const Operation& op : operations().all()) {
    const std::size_t n = op.json_arity();
    Json args = Json::array();
    for (std::size_t i = 0; i < n; ++i) args.push_back(good(op.params[i]));
    for (std::size_t i = 0; i < n; ++i) {
      const Param& p = op.params[i];
      if (p.kind == Kind::json || p.kind == Kind::callback) continue;
      Json wrong = args;
      wrong[i] = bad(p);
      const std::string want = "argument " + std::to_string(i + 1) + " (" + p.name + ")";
      try {
        call_operation(op.name, wrong, {});
        ADD_FAILURE() << op.name << ": " << wrong.dump() << " was accepted";
      } catch (const ArgumentError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(want, 0), 0u) << op.name << ": " << e.what();
      } catch (const std::exception& e) {
        ADD_FAILURE() << op.name << ": " << wrong.dump() << " failed otherwise: " << e.what();
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 150u);
}

TEST(OperationTable, ListingHoldsEveryOperationWithItsJsonArity) {
  const Json listing = operations_listing();
  ASSERT_EQ(listing.size(), operations().all().size());
  for (const Json& op : listing) {
    const Operation* o = operations().find(op["name"].get<std::string>());
    ASSERT_NE(o, nullptr);
    std::size_t json_params = 0;
    for (const Json& p : op["params"]) json_params += p.value("host", "both") == "wasm" ? 0 : 1;
    EXPECT_EQ(json_params, o->json_arity()) << o->name;
    // A result type outside the grammar would stop the interface's type generation.
    EXPECT_NO_THROW(typescript_result_type(o->result)) << o->name << ": " << o->result;
  }
  // The WebAssembly-only listener is in the listing and not among the JSON arguments.
  const Operation* lines = operations().find("calculate_all_lines_utc_with_progress");
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->params.size(), 5u);
  EXPECT_EQ(lines->json_arity(), 4u);
  EXPECT_THROW(call_operation(lines->name, Json::array({1.0, 1.0, 2451545.0, 1.0, nullptr}), {}), ArgumentError);
}

TEST(OperationTable, ResultTypesAsTypeScript) {
  const char* cases[][2] = {
      {"f64", "number"},
      {"bool", "boolean"},
      {"json_text", "string"},
      {"void", "void"},
      {"f64?", "number | undefined"},
      {"AspectLineResult?", "AspectLineResult | undefined"},
      {"[ParanLineResult]", "ParanLineResult[]"},
      {"[f64?]", "(number | undefined)[]"},
      {"[i32, u32, u32]", "[number, number, number]"},
      {"[{planet: string, source: string}]", "{ planet: string; source: string }[]"},
  };
  for (const auto& c : cases) EXPECT_EQ(typescript_result_type(c[0]), c[1]) << c[0];
  for (const char* wrong : {"", "float", "[f64", "{a f64}", "f64 f64", "[]"})
    EXPECT_THROW(typescript_result_type(wrong), std::invalid_argument) << wrong;
}

TEST(OperationTable, GeneratedModuleTypesTheExportedOperationsOnly) {
  const std::string ts = typescript_operations_module(operations_listing());
  EXPECT_NE(ts.find("  calculate_all_lines_utc_with_progress(birthLat: number, birthLng: number, julianDateUtc: "
                    "number, longitudeStep: number, onProgress: (percent: number, stage: string) => void): "
                    "AstroResultLocal;\n"),
            std::string::npos);
  EXPECT_NE(ts.find("  init_spk_bytes(planets: Uint8Array, chiron: Uint8Array): boolean;\n"), std::string::npos);
  EXPECT_NE(ts.find("  AstroResultLocal,\n"), std::string::npos);  // imported from engineRecords
  EXPECT_EQ(ts.find("calculate_paran("), std::string::npos);        // native only
  EXPECT_EQ(ts.find("ScoringConfig"), std::string::npos);           // members of the exported class
}

}  // namespace
}  // namespace lineatlas::api
