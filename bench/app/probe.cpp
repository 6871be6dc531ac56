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
void on_drew(GObject* view, GAsyncResult* result, gpointer) { say("drew " + result_text(view, result)); }
void on_held(GObject* view, GAsyncResult* result, gpointer) { say("held " + result_text(view, result)); }

// Opens FOLDER as a project and writes a new GET request for the loopback server's PATH
// in the editor, as a user does; the script goes on with `then` once the request is ready
// and a moment has passed, as it does before a person presses Send, so the editor's own
// first drawing is not counted as the send's. `arguments` are "PORT PATH FOLDER".
std::string request_in_editor(const std::string& arguments, const std::string& then) {
  const std::size_t port_end = arguments.find(' ');
  const std::size_t path_end = arguments.find(' ', port_end + 1);
  const std::string port = arguments.substr(0, port_end);
  const std::string path = arguments.substr(port_end + 1, path_end - port_end - 1);
  const std::string folder = path_end == std::string::npos ? "" : arguments.substr(path_end + 1);
  gchar* folder_literal = g_strescape(folder.c_str(), nullptr);
  std::string script =
      "const until = async (test) => { while (!test()) await new Promise((f) => setTimeout(f, 10)); };"
      "const $ = (selector) => document.querySelector(selector);"
      // The length of an element's text without making the text: a 20 M-character
      // textContent would stay in the page as garbage and be counted as the view's memory.
      "const textLength = (element) => {"
      "  const texts = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);"
      "  let length = 0;"
      "  while (texts.nextNode()) length += texts.currentNode.length;"
      "  return length;"
      "};"
      "openProject('" + std::string(folder_literal) + "', 'bench');"
      "await until(() => $('#request-list') && !$('#request-list').innerText.startsWith('Loading'));"
      "newRequest();"
      "await until(() => $('#domain-input'));"
      "$('#domain-input').value = 'http://127.0.0.1:" + port + "'; $('#endpoint-input').value = '" + path + "';"
      "updateRequest();"
      "await new Promise((f) => setTimeout(f, 300));" + then;
  g_free(folder_literal);
  return script;
}

// "send PORT PATH FOLDER": sends GET PATH, as a user does, and answers with the length of
// the text the response view shows once the whole body is in it. Nothing else runs in the
// page, so what the window holds afterwards is what showing the answer costs.
std::string send_through_editor(const std::string& arguments) {
  return request_in_editor(
      arguments,
      "postRequest();"
      "await until(() => !$('#request-status').textContent.startsWith('Sending') &&"
      "  !$('#request-result').hasAttribute('aria-busy'));"
      "await new Promise((f) => requestAnimationFrame(() => requestAnimationFrame(f)));"
      "if ($('#request-status').textContent !== '200 OK') return 'failed: ' + $('#request-status').textContent;"
      "return textLength($('#request-result'));");
}

// "draw PORT PATH FOLDER": sends GET PATH and answers with a JSON object of
//   drawn     ms from the host's answer being in the page to the status line and the first
//             screen drawn (two animation frames after the status changed and the result
//             block holds its first text)
//   complete  ms from the answer to the whole body being in the result block (aria-busy
//             gone from it)
//   longest   the longest gap of a 0 ms timer chain on the page's thread from the send to
//             one second after the body was complete: the longest task, give or take a
//             timer's slack
//   gaps      the gaps over 50 ms, as [ms after the answer, length]
//   floor     ms of the page's own JSON.stringify(JSON.parse(body), null, 2), -1 if not JSON
//   length    characters shown
// The host's answer is in the page when the bridge reads its reply: JSON.parse of
// {"ok": result} or, for a large result, {"kept": id, ...}. Taking a large result's pieces
// and reading them is then part of the time measured. The body for the floor is taken from
// the reply, or from the pieces the page hands to the printer.
std::string draw_through_editor(const std::string& arguments) {
  return request_in_editor(
      arguments,
      "const noteBody = (result) => {"
      "  if (result && typeof result === 'object' && 'body' in result) window.answerBody = result.body;"
      "};"
      "if (!window.benchParse) {"
      "  window.benchParse = JSON.parse;"
      "  JSON.parse = function (text, reviver) {"
      "    const reply = typeof text === 'string' && (text.startsWith('{\"ok\"') || text.startsWith('{\"kept\"'));"
      "    if (reply) window.answeredAt = performance.now();"
      "    const value = window.benchParse.call(this, text, reviver);"
      "    if (reply) noteBody(value.ok);"
      "    return value;"
      "  };"
      "  const post = Worker.prototype.postMessage;"
      "  Worker.prototype.postMessage = function (data, ...rest) {"
      "    if (data && typeof data.piece === 'string') window.printerPieces.push(data.piece);"
      "    return post.call(this, data, ...rest);"
      "  };"
      "}"
      "let longest = 0, last = performance.now(), beating = true; const gaps = [];"
      "const beat = () => { const now = performance.now(); longest = Math.max(longest, now - last);"
      "  if (now - last > 50) gaps.push([Math.round(last - (window.answeredAt ?? now)), Math.round(now - last)]);"
      "  last = now; if (beating) setTimeout(beat, 0); };"
      "window.answeredAt = undefined; window.printerPieces = [];"
      "const result = $('#request-result');"
      "postRequest(); setTimeout(beat, 0);"
      "await until(() => !$('#request-status').textContent.startsWith('Sending') &&"
      "  (result.firstChild !== null || !result.hasAttribute('aria-busy')));"
      "await new Promise((f) => requestAnimationFrame(() => requestAnimationFrame(f)));"
      "const drawn = performance.now() - window.answeredAt;"
      "await until(() => !result.hasAttribute('aria-busy'));"
      "const complete = performance.now() - window.answeredAt;"
      "await new Promise((f) => setTimeout(f, 1000)); beating = false;"
      "if ($('#request-status').textContent !== '200 OK') return 'failed: ' + $('#request-status').textContent;"
      "let floor = -1;"
      "const body = window.answerBody ?? window.printerPieces.join('');"
      "try { const start = performance.now(); JSON.stringify(JSON.parse(body), null, 2);"
      "  floor = performance.now() - start; } catch (notJson) {}"
      "window.answerBody = undefined; window.printerPieces = [];"
      "return JSON.stringify({ drawn, complete, longest, gaps, floor, length: textLength(result), });");
}

// "hold N": as the response view holds a large answer: blocks of 32 Ki characters in
// lines of 32, two to a section laid out only near the viewport, each block's text a
// string of its own. The count is added up as the blocks are made: reading the text back
// would leave a string as long as it in the page.
std::string hold_text(const std::string& characters) {
  return "const wanted = Number('" + characters + "');"
         "let block = document.getElementById('held');"
         "if (!block) { block = document.createElement('pre'); block.id = 'held'; document.body.append(block); }"
         "if (!(wanted > 0)) { block.textContent = 'short'; return 0; }"
         "const line = 'x'.repeat(31) + '\\n';"
         "const sections = document.createDocumentFragment();"
         "let held = 0;"
         "while (held < wanted) {"
         "  const section = document.createElement('div');"
         "  section.style.cssText = 'content-visibility: auto; contain-intrinsic-size: auto 30000px';"
         "  for (let chunk = 0; chunk < 2 && held < wanted; chunk += 1) {"
         "    const text = document.createElement('div');"
         "    const lines = Math.min(1024, Math.ceil((wanted - held) / line.length));"
         "    text.textContent = line.repeat(lines);"
         "    section.append(text);"
         "    held += lines * line.length;"
         "  }"
         "  sections.append(section);"
         "}"
         "block.replaceChildren(sections);"
         "await new Promise((f) => requestAnimationFrame(() => requestAnimationFrame(f)));"
         "return held;";
}

gboolean on_command(GIOChannel* input, GIOCondition, gpointer) {
  gchar* line = nullptr;
  if (g_io_channel_read_line(input, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) std::_Exit(0);
  const std::string command = line != nullptr ? g_strstrip(line) : "";
  g_free(line);
  if (command == "quit") std::_Exit(0);
  if (command.rfind("send ", 0) == 0) run(send_through_editor(command.substr(5)), on_sent);
  if (command.rfind("draw ", 0) == 0) run(draw_through_editor(command.substr(5)), on_drew);
  if (command.rfind("hold ", 0) == 0) run(hold_text(command.substr(5)), on_held);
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
