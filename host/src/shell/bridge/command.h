#pragma once
// A page's command call as the host hands it to the product's dispatcher.
#include <functional>
#include <string>

#include "shell/app_handle.h"
#include "shell/bridge/reply.h"
#include "shell/json.h"

namespace kestrova {

struct CommandCall {
  std::string name;       // exactly as the page gave it
  Json args;              // the page's object of named arguments
  std::string window;     // label of the calling window
  AppHandle* app = nullptr;
  Reply reply;            // answered exactly once
};

using CommandHandler = std::function<void(CommandCall)>;

}  // namespace kestrova
