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

gboolean on_command(GIOChannel* input, GIOCondition, gpointer) {
  gchar* line = nullptr;
  if (g_io_channel_read_line(input, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) std::_Exit(0);
  const std::string command = line != nullptr ? g_strstrip(line) : "";
  g_free(line);
  if (command == "quit") std::_Exit(0);
  if (command.rfind("send ", 0) == 0) {
    const std::string port = command.substr(5);
    run("let r; try { r = await window.tarnwickHost.invoke('send_request', {method: 'GET', domain: "
        "'http://127.0.0.1:" + port + "', endpoint: '/big', body: '', headers: []}, {}); }"
        "catch (e) { return 'failed: ' + e; }"
            "const pre = document.createElement('pre'); pre.textContent = r.body; document.body.append(pre);"
            "await new Promise((f) => requestAnimationFrame(() => requestAnimationFrame(f)));"
            "return r.body.length;",
        on_sent);
  }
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
