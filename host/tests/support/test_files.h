#pragma once
// The test data folder (host/tests/data) and the TLS test servers made from it.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "shell/net/transfer.h"
#include "support/https_test_server.h"

namespace kestrova::testing {

inline std::string tls_file(const std::string& name) {
  return std::string(KESTROVA_TEST_DATA) + "/tls/" + name;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An HTTPS test server with the named certificate of host/tests/data/tls ("server_primary", ...).
inline std::unique_ptr<HttpsTestServer> server_with(const std::string& cert) {
  return std::make_unique<HttpsTestServer>(tls_file(cert + ".pem"), tls_file(cert + ".key"));
}

// The trust of the network tests: the secondary test CA stands in for the system's CAs, and the
// primary one is the extra CA, trusted for 127.0.0.1 only; so both kinds of trust are seen.
inline TlsTrust test_trust() {
  TlsTrust trust;
  trust.extra_ca_pem = read_file(tls_file("ca_primary.pem"));
  trust.extra_ca_host = "127.0.0.1";
  trust.system_ca_file = tls_file("ca_secondary.pem");
  return trust;
}

}  // namespace kestrova::testing
