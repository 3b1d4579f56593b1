/*
 * Checks an address against the configured regular expression, compiling the rule anew on every
 * call.
 */
#include "shell/bridge/open_rule.h"

#include <regex>

namespace kestrova {

std::expected<bool, std::string> open_rule_allows(const std::string& rule, std::string_view address) {
  if (rule.empty()) return false;  // no rule configured: nothing may be opened
  try {
    const std::regex expression(rule, std::regex::ECMAScript);
    // The search is unanchored, so a rule "example" allows any address containing that text.
    return std::regex_search(address.begin(), address.end(), expression);
  } catch (const std::regex_error& e) {
    return std::unexpected(std::string("the open rule is not a valid expression: ") + e.what());
  }
}

}  // namespace kestrova
