#pragma once
// The window's own origin. The page is served from the "tarnwick" scheme under the host
// "localhost"; nothing else may be shown in the window or talk to the host.

#include <string_view>

namespace tarnwick::shell {

inline constexpr const char* app_scheme = "tarnwick";
inline constexpr const char* app_host = "localhost";
inline constexpr const char* start_uri = "tarnwick://localhost/index.html";

// True when `uri` is a page of the app's own origin: scheme "tarnwick", host "localhost",
// no port and no user information.
bool is_app_uri(std::string_view uri);

}  // namespace tarnwick::shell
