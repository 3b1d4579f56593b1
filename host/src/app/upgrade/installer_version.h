#pragma once
// Whether a signed installer may replace the running program: only a newer release may. The
// signature binds the installer's bytes, and its signed data names their version; without this
// check anyone who can answer the download address could bring back an older release the maker
// once signed, with the faults it had. Any thread.
#include <string_view>

namespace kestrova::upgrade {

// True only when `signed_version` names a release newer than `running`. Versions are compared
// part by part on their dots, numerically, as the pages compare offered versions ("1.10.0" is
// newer than "1.9.0"); a missing part counts as 0. `signed_version` must be whole numbers
// separated by dots; anything else is no version, and never newer. Of `running`, a pre-release
// or build suffix ("-beta", "+42") is left out.
[[nodiscard]] bool is_newer_release(std::string_view signed_version, std::string_view running);

}  // namespace kestrova::upgrade
