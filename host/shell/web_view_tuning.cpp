#include "host/shell/web_view_tuning.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tarnwick::shell {
namespace {

// What a large answer leaves in the page's script heap lives long enough to be moved among
// the old objects, which only a full collection frees, and on a quiet page that came late or
// never. The page's heap is small, so collecting all of it each time costs no drawing time.
constexpr const char* whole_heap_collections = "JSC_useGenerationalGC";

// WebKit frees the text of an answer that has left the page only when it releases its
// non-critical memory, by default past a third of 3 GiB. Its lighter release starts at
// 40 MB by WebKit's own measure (the lowest at which it freed the old text in every
// launch); the stronger release, which also throws compiled code away, keeps WebKit's
// default. WebKit looks at its memory on its own schedule: each look reads the web
// process's whole memory map, and looking more often was most of what an idle window cost.
constexpr guint release_limit_mib = 3072;  // WebKit's default, which the fractions scale
constexpr double light_release_fraction = 40.0 / release_limit_mib;
constexpr double strong_release_fraction = 0.5;  // WebKit's default

// Nothing leaves the machine that the user did not send: WebKit would otherwise open
// connections (and look up names) ahead of a link the page shows, a hint in its markup, or
// an early answer's hint, before the navigation is refused.
constexpr std::array<std::string_view, 3> speculative_connections{"LinkPreconnect", "LinkDNSPrefetch",
                                                                  "LinkPreconnectEarlyHints"};

void refuse_speculative_connections(WebKitSettings* settings) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    const std::string_view id = webkit_feature_get_identifier(feature);
    if (std::find(speculative_connections.begin(), speculative_connections.end(), id) !=
        speculative_connections.end()) {
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
  }
  webkit_feature_list_unref(features);
}

}  // namespace

void tune_script_engine_environment() { g_setenv(whole_heap_collections, "0", FALSE); }

MemoryPressureSettingsPtr page_memory_settings() {
  MemoryPressureSettingsPtr settings(webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_memory_limit(settings.get(), release_limit_mib);
  webkit_memory_pressure_settings_set_conservative_threshold(settings.get(), light_release_fraction);
  webkit_memory_pressure_settings_set_strict_threshold(settings.get(), strong_release_fraction);
  return settings;
}

void tune_web_view(WebKitWebView* view) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  // A page of forms and lists gains nothing from GPU compositing, and the web process
  // needs markedly less memory without it.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  refuse_speculative_connections(settings);
}

}  // namespace tarnwick::shell
