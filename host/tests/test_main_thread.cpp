// GoogleTest runs every test on the process's main thread (static initialisers too): mark it, so
// the shell's main-thread checks hold in tests that set up no MainQueue.
#include "shell/main_thread.h"

namespace {
const bool main_thread_marked = (kestrova::mark_main_thread(), true);
}  // namespace
