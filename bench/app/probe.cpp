#include "bench/app/probe.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarnwick::bench {
namespace {

WebKitWebView* probed_view = nullptr;
const char* ready_condition = nullptr;
bool polling = false;

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string result_text(GObject* view, GAsyncResult* result) {
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (value == nullptr) return "";
  gchar* text = jsc_value_to_string(value);
  std::string out = text != nullptr ? text : "";
  g_free(text);
  g_object_unref(value);
  return out;
}

void run(const std::string& body, GAsyncReadyCallback done) {
  webkit_web_view_call_async_javascript_function(probed_view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                 done, nullptr);
}

void on_painted(GObject*, GAsyncResult*, gpointer) { say("drawn"); }

gboolean poll(gpointer);

void on_polled(GObject* view, GAsyncResult* result, gpointer) {
  if (result_text(view, result) == "true") {
    run("return new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true))));", on_painted);
    return;
  }
  g_timeout_add(5, poll, nullptr);
}

gboolean poll(gpointer) {
  run(std::string("return Boolean(") + ready_condition + ");", on_polled);
  return G_SOURCE_REMOVE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED || polling) return;
  polling = true;
  poll(nullptr);
}

void on_sent(GObject* view, GAsyncResult* result, gpointer) { say("sent " + result_text(view, result)); }

// "send PORT FOLDER": opens FOLDER as a project, writes a new GET request for the loopback
// server's 10 MB answer in the editor and sends it the way a user does; answers with the
// length of the text the response view shows once it is drawn.
std::string send_through_editor(const std::string& arguments) {
  const std::size_t blank = arguments.find(' ');
  const std::string port = arguments.substr(0, blank);
  const std::string folder = blank == std::string::npos ? "" : arguments.substr(blank + 1);
  gchar* folder_literal = g_strescape(folder.c_str(), nullptr);
  std::string script =
      "const until = async (test) => { while (!test()) await new Promise((f) => setTimeout(f, 10)); };"
      "const $ = (selector) => document.querySelector(selector);"
      "openProject('" + std::string(folder_literal) + "', 'bench');"
      "await until(() => $('#request-list') && !$('#request-list').innerText.startsWith('Loading'));"
      "newRequest();"
      "await until(() => $('#domain-input'));"
      "$('#domain-input').value = 'http://127.0.0.1:" + port + "'; $('#endpoint-input').value = '/big';"
      "updateRequest(); postRequest();"
      "await until(() => !$('#request-status').textContent.startsWith('Sending'));"
      "await new Promise((f) => requestAnimationFrame(() => requestAnimationFrame(f)));"
      "if ($('#request-status').textContent !== '200 OK') return 'failed: ' + $('#request-status').textContent;"
      "return $('#request-result').textContent.length;";
  g_free(folder_literal);
  return script;
}

gboolean on_command(GIOChannel* input, GIOCondition, gpointer) {
  gchar* line = nullptr;
  if (g_io_channel_read_line(input, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) std::_Exit(0);
  const std::string command = line != nullptr ? g_strstrip(line) : "";
  g_free(line);
  if (command == "quit") std::_Exit(0);
  if (command.rfind("send ", 0) == 0) run(send_through_editor(command.substr(5)), on_sent);
  return G_SOURCE_CONTINUE;
}

}  // namespace

void watch_until_drawn(WebKitWebView* view, const char* ready_script) {
  probed_view = view;
  ready_condition = ready_script;
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, G_IO_IN, on_command, nullptr);
}

}  // namespace tarnwick::bench
