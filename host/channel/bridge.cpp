#include "host/channel/bridge.h"

namespace tarnwick::channel {
namespace {

void fill(std::string& script, std::string_view hole, std::string_view value) {
  script.replace(script.find(hole), hole.size(), value);
}

}  // namespace

std::string bridge_source() {
  std::string script(embedded_script(embedded_channel_scripts(), "bridge.js"));
  fill(script, "@ANSWER_READER@", answer_reader_path);
  fill(script, "@DEVSERVER_CALL@", devserver_call_path);
  return script;
}

}  // namespace tarnwick::channel
