#pragma once
// The page's command function over HTTP, backed by the real dispatcher: the same commands,
// results and error texts as in the app. File commands run one at a time, as they do on
// the window's thread; send_request and pick_project_folder run on task threads.
//
// For tests it can also script what the host answers: a fixed result or error text for
// the next call of a command (cases the real host cannot produce), or holding the next
// call until released (answers that arrive late).

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "common/result.h"
#include "host/app/app_handle.h"
#include "host/core/dispatcher.h"
#include "host/core/task_runner.h"

namespace tarnwick::devserver {

// A folder chooser that answers from a queue the test fills; an empty queue cancels.
class ScriptedChooser final : public FolderChooser {
 public:
  std::optional<std::string> choose_folder(std::string_view title) override;
  void add_answer(std::optional<std::string> folder);

 private:
  std::mutex mutex_;
  std::deque<std::optional<std::string>> answers_;
};

// Configuration under $XDG_CONFIG_HOME and state under $XDG_STATE_HOME like the app on Linux.
class DevApp final : public AppHandle {
 public:
  Result<std::filesystem::path> config_dir() const override { return linux_config_dir(); }
  Result<std::filesystem::path> state_dir() const override { return linux_state_dir(); }
  FolderChooser& folder_chooser() override { return chooser_; }
  ScriptedChooser& scripted_chooser() { return chooser_; }

 private:
  ScriptedChooser chooser_;
};

class CommandChannel {
 public:
  CommandChannel(DevApp& app, TaskRunner& tasks) : app_(app), dispatcher_(app, tasks) {}

  // What the page's bridge posts (host/channel/reply.h): a call {"command": name, "args":
  // JSON text}, answered with its reply once the command has answered, or {"piece": id,
  // "index": n}, answered with that piece of a kept answer (status 404 and why when it is
  // not kept).
  struct Reply {
    int status = 200;
    std::string body;
  };
  Reply invoke(const std::string& message);

  // {"command": name, "result": value} | {"command": name, "error": text} |
  // {"command": name, "hold": true}: applies to the next call of that command.
  Status script(const std::string& request_body);
  // {"command": name}: lets one held call of that command go on to the dispatcher.
  Status release(const std::string& request_body);
  // {"answer": path or null}: the next answer of the folder chooser.
  Status add_chooser_answer(const std::string& request_body);
  // Lets every held call go on, now and later (the server is stopping).
  void stop_holding();

 private:
  struct Scripted {
    enum class Kind { Result, Error, Hold } kind;
    std::string text;  // compact JSON result or error text
  };
  std::optional<Scripted> next_scripted(const std::string& command);
  void wait_for_release(const std::string& command);
  Answer call(const std::string& command, json::Value args);

  DevApp& app_;
  std::mutex dispatch_mutex_;
  Dispatcher dispatcher_;

  std::mutex script_mutex_;
  std::condition_variable released_;
  std::map<std::string, std::deque<Scripted>> scripted_;
  std::map<std::string, unsigned> releases_;
  bool holding_ = true;
};

}  // namespace tarnwick::devserver
