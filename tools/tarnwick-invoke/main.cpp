// tarnwick-invoke COMMAND 'JSON-ARGS': runs one command through the real dispatcher and
// prints "ok <compact JSON>" or "error <text>". Exit 0 on ok, 1 on error, 2 on bad usage.

#include <future>
#include <iostream>
#include <string>

#include "common/json/parse.h"
#include "host/app/app_handle.h"
#include "host/core/dispatcher.h"
#include "host/core/task_runner.h"

namespace {

// There is no window here to show a chooser in: the user always "cancels".
class NoFolderChooser final : public tarnwick::FolderChooser {
 public:
  std::optional<std::string> choose_folder(std::string_view) override { return std::nullopt; }
};

class CommandLineApp final : public tarnwick::AppHandle {
 public:
  tarnwick::Result<std::filesystem::path> config_dir() const override { return tarnwick::linux_config_dir(); }
  tarnwick::Result<std::filesystem::path> state_dir() const override { return tarnwick::linux_state_dir(); }
  tarnwick::FolderChooser& folder_chooser() override { return chooser_; }

 private:
  NoFolderChooser chooser_;
};

int usage(const std::string& problem) {
  std::cerr << "tarnwick-invoke: " << problem << "\n"
            << "usage: tarnwick-invoke COMMAND ['JSON-ARGS']   (arguments default to {})\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return usage("expected a command name and at most one argument object");
  std::string command = argv[1];
  std::string args_text = argc == 3 ? argv[2] : "{}";
  auto args = tarnwick::json::parse(args_text);
  if (!args) return usage("the arguments are not valid JSON: " + args.error());
  CommandLineApp app;
  tarnwick::TaskThreads workers;
  tarnwick::Dispatcher dispatcher(app, workers);
  std::promise<tarnwick::Answer> answered;
  auto answer = answered.get_future();
  bool recognised = dispatcher.dispatch(command, std::move(*args), [&answered](tarnwick::Answer result) {
    answered.set_value(std::move(result));
  });
  if (!recognised) {
    std::cout << "error " << tarnwick::command_not_found(command) << "\n";
    return 1;
  }
  tarnwick::Answer result = answer.get();
  if (!result) {
    std::cout << "error " << result.error() << "\n";
    return 1;
  }
  std::cout << "ok " << *result << "\n";
  return 0;
}
