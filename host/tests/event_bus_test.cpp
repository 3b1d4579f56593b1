/*
 * Tests EventBus against a RecordingSink that stores each delivery with its page, kind and data. A
 * page registers with listen(page, event, optional source filter) and gets a ListenerId back.
 * emit(event, payload, source) then sends an "event" delivery to the page of each listener whose
 * event matches and whose filter is empty or equal to the source. unlisten removes a listener only
 * for its own page, page_gone drops every listener of a page, and sink.gone marks pages whose
 * deliveries fail.
 */
#include "shell/bridge/event_bus.h"

#include <gtest/gtest.h>

#include "fakes/recording_sink.h"

namespace kestrova {
namespace {

using testing::RecordingSink;

// Three listeners share the event name. Only the unfiltered one (page 1) and the "upgrade" one
// (page 2) match the source "upgrade", and they are expected in the order they were registered.
// The "small" listener and the other_event listener on page 4 get nothing.
TEST(EventBus, DeliversToListenersWithoutTargetOrNamingTheSourceInRegistrationOrder) {
  RecordingSink sink;
  EventBus bus(sink);
  const ListenerId on_small = bus.listen(3, "updating_per", std::string("small"));
  const ListenerId any = bus.listen(1, "updating_per", std::nullopt);
  const ListenerId on_upgrade = bus.listen(2, "updating_per", std::string("upgrade"));
  bus.listen(4, "other_event", std::nullopt);

  bus.emit("updating_per", Json{{"done", false}, {"percent", 50}}, "upgrade");

  ASSERT_EQ(sink.deliveries.size(), 2U);
  EXPECT_EQ(sink.deliveries[0].page, 1U);
  EXPECT_EQ(sink.deliveries[1].page, 2U);
  for (const auto& d : sink.deliveries) EXPECT_EQ(d.kind, "event");
  // The delivered object carries the event name, the receiving listener's own id, the payload
  // unchanged, and the emitting source under windowLabel.
  EXPECT_EQ(sink.deliveries[0].data, (Json{{"event", "updating_per"},
                                           {"id", any},
                                           {"payload", {{"done", false}, {"percent", 50}}},
                                           {"windowLabel", "upgrade"}}));
  EXPECT_EQ(sink.deliveries[1].data["id"], on_upgrade);
  EXPECT_NE(on_small, any);
}

TEST(EventBus, OnlyTheOwningPageRemovesAListener) {
  RecordingSink sink;
  EventBus bus(sink);
  const ListenerId id = bus.listen(1, "floating", std::nullopt);

  // Page 2 does not own the id, so this call must change nothing. The emit below still reaches
  // page 1, giving one delivery.
  bus.unlisten(2, id);  // another page guessing the id
  bus.emit("floating", true, "small");
  EXPECT_EQ(sink.to(1).size(), 1U);

  // After the owner removes the listener, the second emit adds nothing, so page 1's count stays at
  // 1.
  bus.unlisten(1, id);
  bus.emit("floating", true, "small");
  EXPECT_EQ(sink.to(1).size(), 1U);
}

TEST(EventBus, PageGoneDropsAllItsListenersOnly) {
  RecordingSink sink;
  EventBus bus(sink);
  bus.listen(1, "ws_bind", std::nullopt);
  bus.listen(1, "ws_bind", std::string("login"));
  bus.listen(2, "ws_bind", std::nullopt);

  // Both page 1 listeners go, including the one filtered on "login" that would otherwise match
  // this emit.
  bus.page_gone(1);
  bus.emit("ws_bind", nullptr, "login");

  ASSERT_EQ(sink.deliveries.size(), 1U);
  EXPECT_EQ(sink.deliveries[0].page, 2U);
}

TEST(EventBus, ADeliveryToAGonePageIsDroppedAndOthersStillReceive) {
  RecordingSink sink;
  // Page 1 is marked gone before anything is sent. A failed delivery there must not stop delivery
  // to page 2.
  sink.gone.insert(1);
  EventBus bus(sink);
  bus.listen(1, "e", std::nullopt);
  bus.listen(2, "e", std::nullopt);

  bus.emit("e", 1, "layout");

  ASSERT_EQ(sink.deliveries.size(), 1U);
  EXPECT_EQ(sink.deliveries[0].page, 2U);
}

TEST(EventBus, IdsAreNotReusedAfterRemoval) {
  RecordingSink sink;
  EventBus bus(sink);
  const ListenerId first = bus.listen(1, "e", std::nullopt);
  // Both unlisten and page_gone run before the next listen, and neither may let the counter hand
  // out the first id again.
  bus.unlisten(1, first);
  bus.page_gone(1);
  const ListenerId second = bus.listen(1, "e", std::nullopt);
  EXPECT_NE(first, second);

  bus.emit("e", nullptr, "x");
  ASSERT_EQ(sink.deliveries.size(), 1U);
  // The delivery names the new id, so no trace of the removed listener is left.
  EXPECT_EQ(sink.deliveries[0].data["id"], second);
}

}  // namespace
}  // namespace kestrova
