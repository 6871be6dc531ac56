#pragma once
// What the editor adds around a send: the Cancel button and Escape for the sends still
// pending, the time limit field, the line under the status that names a failure's cause,
// and the list of redirects a response came through. The host keeps each send by the id
// the page gives it (`sendId`), which is how a cancel and the report reach it.

#include <emscripten/val.h>

#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"
#include "common/variables/resolve.h"

namespace tarnwick::ui {

// The time limit field read as milliseconds: nullopt when it is empty (no limit), or the
// message of a value that is no time limit.
Result<std::optional<std::uint64_t>> read_time_limit();

// A send that starts now: its id, with the Cancel button shown.
std::string begin_send();
// The send has answered; true when it was cancelled from the page. The button goes when
// no send is pending any longer.
bool end_send(const std::string& id);

// Asks the host what the send followed and why it failed, and shows that: the cause line
// for a failure, the redirect list for a response that came through redirects. The values of
// `secrets` (the environment the send was resolved with) are masked in both.
void show_send_report(const std::string& id, bool failed, const variables::Variables& secrets);
// Hides the cause line (a new send starts, or a response arrived).
void hide_error_detail();

// Fills the time limit field from the user's preferences (the editor's first look only: a
// limit typed meanwhile stays).
void apply_time_limit_preference();

// Handlers of the global callbacks.
void remember_time_limit();
void cancel_request();
void cancel_request_shortcut(const emscripten::val& event);

}  // namespace tarnwick::ui
