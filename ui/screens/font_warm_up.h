#pragma once
// The first text a page draws in a font it has not used yet waits while WebKit looks the
// font up, once for each name in its list: the URL line and the response block drawn at
// the first Send held the window for 55 to 63 ms. Laying out a hidden sample of both in a
// task of its own, once the editor is on screen, finds them ready for the first Send.

namespace tarnwick::ui {

// Schedules the sample, once per page; later calls do nothing.
void warm_response_fonts();

}  // namespace tarnwick::ui
