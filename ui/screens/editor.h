#pragma once
// The request editor (element rest-call-setup) and the handlers that belong to it:
// editing (editor.cpp), sending and the response view (sending.cpp), saving and leaving
// (saving.cpp).

#include <emscripten/val.h>

#include <cstdint>

#include "ui/runtime/component.h"

namespace tarnwick::ui {

const ComponentKind& rest_call_setup_kind();

// editor.cpp
void add_header();
void remove_header(std::uint32_t position);
void update_request();
void handle_body_tab(const emscripten::val& event);

// sending.cpp
void post_request();
void toggle_response_headers();

// saving.cpp
void save_request_action();
void save_request_shortcut(const emscripten::val& event);
void save_and_show_request_picker();
void discard_and_show_request_picker();

}  // namespace tarnwick::ui
