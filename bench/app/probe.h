#pragma once
// Start-up and memory probe shared by the Tarnwick bench program and the bare WebKitGTK
// window it is compared with. The probe prints "drawn" once `ready_script` holds in the
// page and two animation frames have passed (the content is painted), then obeys lines on
// standard input:
//   send PORT   sends GET http://127.0.0.1:PORT/big through the page's command function,
//               shows the body in the page, and prints "sent BYTES"
//   draw PORT PATH FOLDER
//               sends GET PATH through the editor and prints "drew {JSON of timings}"
//   quit        ends the program

#include <webkit2/webkit2.h>

namespace tarnwick::bench {

void watch_until_drawn(WebKitWebView* view, const char* ready_script);

}  // namespace tarnwick::bench
