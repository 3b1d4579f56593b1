#include "shell/net/build_trust.h"

#include <string_view>

#include "build_settings.h"

namespace kestrova {

std::string api_host_from_build() {
  // The base is a build setting of the form scheme://host[:port]; read without libcurl, which
  // need not start before the first transfer.
  std::string_view base = build::api_base;
  const auto scheme_end = base.find("://");
  if (scheme_end == std::string_view::npos) return {};
  base.remove_prefix(scheme_end + 3);
  base = base.substr(0, base.find_first_of("/?#"));
  if (base.starts_with('[')) return std::string(base.substr(1, base.find(']') - 1));
  return std::string(base.substr(0, base.find(':')));
}

TlsTrust tls_trust_from_build() {
  TlsTrust trust;
  trust.extra_ca_pem = std::string(build::extra_ca_pem());
  if (!trust.extra_ca_pem.empty()) trust.extra_ca_host = api_host_from_build();
  return trust;
}

}  // namespace kestrova
