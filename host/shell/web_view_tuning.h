#pragma once
// Where the window's web view departs from WebKit's defaults, each for a reason stated at
// its definition (the measurements behind them are in bench/app/measurements.md).

#include <webkit2/webkit2.h>

#include <memory>

namespace tarnwick::shell {

// Sets the script engine's options that the web processes take from the environment; call
// before any thread starts. A value the user set is kept.
void tune_script_engine_environment();

struct MemoryPressureSettingsFree {
  void operator()(WebKitMemoryPressureSettings* settings) const { webkit_memory_pressure_settings_free(settings); }
};
using MemoryPressureSettingsPtr = std::unique_ptr<WebKitMemoryPressureSettings, MemoryPressureSettingsFree>;

// When the web process gives memory back, for the web context.
MemoryPressureSettingsPtr page_memory_settings();

// The web view's own settings: no GPU compositing, no connection opened ahead of the user.
void tune_web_view(WebKitWebView* view);

}  // namespace tarnwick::shell
