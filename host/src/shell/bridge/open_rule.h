#pragma once
// The rule an external address must pass before the host opens it in the user's default handler.
#include <expected>
#include <string>
#include <string_view>

namespace kestrova {

// True when the regular expression `rule` finds a match anywhere in `address` (the rule anchors
// itself with "^" where it wants to). An empty rule allows nothing; an invalid one says why.
[[nodiscard]] std::expected<bool, std::string> open_rule_allows(const std::string& rule,
                                                                std::string_view address);

}  // namespace kestrova
