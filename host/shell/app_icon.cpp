/*
 * Decodes the embedded icon files and gives the window every image that decodes. A file that fails
 * is skipped, and if none is left the window's icon is not touched.
 */
#include "host/shell/app_icon.h"

#include <memory>
#include <vector>

#include "host/shell/embedded_file.h"
#include "host/shell/gobject_ptr.h"

namespace tarnwick::shell {
namespace {

GObjectPtr<GdkPixbuf> decode(const EmbeddedFile& file) {
  auto loader = adopt(gdk_pixbuf_loader_new());
  const bool written = gdk_pixbuf_loader_write(loader.get(), file.bytes.data(), file.bytes.size(), nullptr);
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);  // always, even after a failed write
  // The loader owns this image and goes away on return, so the caller needs a reference of its
  // own.
  GdkPixbuf* image = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  return image != nullptr ? retain(image) : nullptr;
}

struct GListFree {
  void operator()(GList* list) const { g_list_free(list); }
};

}  // namespace

void set_app_icon(GtkWindow* window) {
  // Keeps the images alive while the list, which holds bare pointers, is in use.
  std::vector<GObjectPtr<GdkPixbuf>> images;
  std::unique_ptr<GList, GListFree> sizes;
  for (const EmbeddedFile& file : embedded_icon_files()) {
    if (auto image = decode(file)) {
      // Released first because appending to a non-empty list returns the same head, which reset()
      // would otherwise free.
      sizes.reset(g_list_append(sizes.release(), image.get()));
      images.push_back(std::move(image));
    }
  }
  // Without an icon the window still works; the desktop shows its generic one.
  if (sizes) gtk_window_set_icon_list(window, sizes.get());
}

}  // namespace tarnwick::shell
