#pragma once
// Owning handles for GLib and GObject memory, so no code path frees by hand.

#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace tarnwick::shell {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// Holds one reference to a GObject of type T.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller already owns (a "transfer full" return value).
template <class T>
GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>(object);
}

// Adds a reference of our own to an object we were only lent ("transfer none").
template <class T>
GObjectPtr<T> retain(T* object) {
  return GObjectPtr<T>(static_cast<T*>(g_object_ref(object)));
}

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};

// A string allocated by GLib.
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

// An error a GLib call reported. Fill one with `GError* raw = nullptr; call(..., &raw);
// GErrorPtr error(raw);`.
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

}  // namespace tarnwick::shell
