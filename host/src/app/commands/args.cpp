/*
 * Formats the invalid-argument message as key first, then command name, then reason.
 */
#include "app/commands/args.h"

namespace kestrova {

std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view reason) {
  std::string text = "invalid args `";
  text += key;
  text += "` for command `";
  text += command;
  text += "`: ";
  text += reason;
  return text;
}

}  // namespace kestrova
