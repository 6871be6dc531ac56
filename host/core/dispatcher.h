#pragma once
// The one entry point for commands from the page. dispatch() recognises the command names
// of its table byte for byte; for those it owns the call and answers it exactly once (now for the
// file commands, later from a worker for send_request and pick_project_folder). For any
// other name it returns false without answering: the channel owner then answers
// "Command {name} not found".

#include <functional>
#include <string>
#include <string_view>

#include "common/json/value.h"
#include "common/result.h"
#include "host/app/app_handle.h"
#include "host/core/task_runner.h"

namespace tarnwick {

// Success carries the result as compact JSON text; failure the error text.
using Answer = Result<std::string>;
using Reply = std::function<void(Answer)>;

class Dispatcher {
 public:
  Dispatcher(AppHandle& app, TaskRunner& tasks) : app_(app), tasks_(tasks) {}

  // `args` is the argument object; the reply may be called from a worker thread.
  bool dispatch(std::string_view command, json::Value args, Reply reply);

 private:
  AppHandle& app_;
  TaskRunner& tasks_;
};

// "Command {name} not found", the channel owner's answer to an unrecognised name.
std::string command_not_found(std::string_view command);

// The answer of a command that ran out of memory.
std::string out_of_memory(std::string_view command);

// The answer of a task command that could not start because too many are running.
std::string too_many_tasks(std::string_view command);

}  // namespace tarnwick
