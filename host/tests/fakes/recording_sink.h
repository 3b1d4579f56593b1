#pragma once
// A PageSink that records every delivery; pages marked gone receive nothing.
#include <set>
#include <string>
#include <vector>

#include "shell/bridge/page.h"

namespace kestrova::testing {

struct Delivery {
  PageId page;
  std::string kind;
  Json data;
};

class RecordingSink : public PageSink {
 public:
  std::vector<Delivery> deliveries;
  std::set<PageId> gone;

  bool deliver(PageId page, const std::string& kind, const Json& data) override {
    if (gone.contains(page)) return false;
    deliveries.push_back({page, kind, data});
    return true;
  }

  // The deliveries one page received, in order.
  [[nodiscard]] std::vector<Json> to(PageId page) const {
    std::vector<Json> out;
    for (const auto& d : deliveries) {
      if (d.page == page) out.push_back(d.data);
    }
    return out;
  }
};

}  // namespace kestrova::testing
