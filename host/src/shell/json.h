#pragma once
// One JSON type for the whole host. nlohmann's default object keeps its members sorted by name,
// so everything the host writes is compact and name-ordered.
#include <nlohmann/json.hpp>

namespace kestrova {
using Json = nlohmann::json;
}
