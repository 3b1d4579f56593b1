/*
 * Tests move-only ownership of a file descriptor. A move passes the number on without closing it,
 * the last owner closes it when destroyed, and assigning over an open owner closes the number it
 * held. release hands the number back, so a later reset leaves it open and the caller must close
 * it. Pipe read ends serve as real descriptors, and fcntl probes whether they are still open.
 */
#include "platform/owned_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace kestrova::platform {
namespace {

// F_GETFD returns -1 for a closed number, so this reports whether the descriptor is still open.
bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// The write end is closed at once and only the read end is returned, so each test has a single
// descriptor to track.
int open_pipe_end() {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  ::close(ends[1]);
  return ends[0];
}

TEST(OwnedDescriptor, ClosedOnceByItsLastOwner) {
  const int fd = open_pipe_end();
  {
    OwnedDescriptor first(fd);
    OwnedDescriptor second(std::move(first));
    EXPECT_FALSE(first.is_open());  // NOLINT(bugprone-use-after-move): the moved-from side owns nothing
    EXPECT_TRUE(is_open(fd)) << "a move closes nothing";
    OwnedDescriptor third;
    third = std::move(second);
    EXPECT_EQ(third.get(), fd);
    EXPECT_TRUE(is_open(fd));
  }
  EXPECT_FALSE(is_open(fd)) << "the last owner closes it";
}

TEST(OwnedDescriptor, AssigningOverAnOpenOneClosesTheOldAndReleasedOnesStayOpen) {
  const int old_fd = open_pipe_end();
  const int new_fd = open_pipe_end();
  OwnedDescriptor held(old_fd);
  held = OwnedDescriptor(new_fd);
  EXPECT_FALSE(is_open(old_fd));
  EXPECT_TRUE(is_open(new_fd));
  const int given_up = held.release();
  EXPECT_FALSE(held.is_open());
  held.reset();
  EXPECT_TRUE(is_open(given_up)) << "released: the caller closes it";
  ::close(given_up);
}

}  // namespace
}  // namespace kestrova::platform
