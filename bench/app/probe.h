#pragma once
// Start-up and memory probe shared by the Tarnwick bench program and the bare WebKitGTK
// window it is compared with. The probe prints "drawn" once `ready_script` holds in the
// page and two animation frames have passed (the content is painted), then obeys lines on
// standard input:
//   send PORT PATH FOLDER
//               sends GET PATH through the editor, as a user does, and prints "sent N", the
//               characters the response view then shows
//   draw PORT PATH FOLDER
//               sends GET PATH through the editor and prints "drew {JSON of timings}"
//   hold N      makes the page hold N characters of text the way the response view holds a
//               large answer, or a short text in their place for 0, and prints "held N": the
//               bare window's stand-in for an answer, to measure WebKit's own memory for it
//   quit        ends the program

#include <webkit2/webkit2.h>

namespace tarnwick::bench {

void watch_until_drawn(WebKitWebView* view, const char* ready_script);

}  // namespace tarnwick::bench
