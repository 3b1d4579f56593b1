/*
 * Lower-cases and compares text by ASCII letters only, mapping 'A' to 'Z' onto 'a' to 'z' and
 * leaving every other byte unchanged.
 */
#include "shell/ascii_text.h"

#include <algorithm>

namespace kestrova {
namespace {

char lower_char(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), lower_char);
  return out;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // Strings of different lengths are never equal.
  return std::ranges::equal(a, b, [](char x, char y) { return lower_char(x) == lower_char(y); });
}

}  // namespace kestrova
