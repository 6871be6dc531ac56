#include "host/shell/page_scheme.h"

#include <string>

#include "host/channel/bridge.h"
#include "host/channel/mime_type.h"
#include "host/shell/app_origin.h"
#include "host/shell/gobject_ptr.h"

namespace tarnwick::shell {
namespace {

constexpr std::string_view not_found_body = "Not found";

// `size` must be the exact byte count of `body`, since it is announced as the response's length.
void finish(WebKitURISchemeRequest* request, int status, const char* reason, std::string_view content_type,
            GInputStream* body, std::size_t size) {
  auto response = adopt(webkit_uri_scheme_response_new(body, static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), reason);
  // A string_view need not end in a null byte, which the C calls below rely on, hence the copy.
  const std::string type(content_type);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Also as a header, which is what scripts (and WebAssembly's streaming compile) look at.
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", page_content_security_policy);
  // With this the engine keeps to the declared type, so a script or style sheet sent with a wrong
  // one is refused.
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes `headers`
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Embedded files live as long as the program: the stream reads them in place.
void finish_static(WebKitURISchemeRequest* request, int status, const char* reason, std::string_view content_type,
                   std::span<const unsigned char> bytes) {
  auto stream = adopt(g_memory_input_stream_new_from_data(bytes.data(), static_cast<gssize>(bytes.size()), nullptr));
  finish(request, status, reason, content_type, stream.get(), bytes.size());
}

void answer(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto& files = *static_cast<const std::span<const EmbeddedFile>*>(user_data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const bool ours = path != nullptr && uri != nullptr && is_app_uri(uri);
  if (ours && channel::answer_reader_path == path) {
    const std::string_view reader = channel::answer_reader_source();
    finish_static(request, 200, "OK", channel::mime_type_for(channel::answer_reader_path),
                  std::span(reinterpret_cast<const unsigned char*>(reader.data()), reader.size()));
    return;
  }
  const EmbeddedFile* file = ours ? find_embedded_file(files, path) : nullptr;
  if (file == nullptr) {
    auto body = std::span(reinterpret_cast<const unsigned char*>(not_found_body.data()), not_found_body.size());
    finish_static(request, 404, "Not Found", "text/plain; charset=utf-8", body);
    return;
  }
  finish_static(request, 200, "OK", channel::mime_type_for(file->path), file->bytes);
}

// Frees only the span, not the files it points to.
void forget_files(gpointer user_data) { delete static_cast<std::span<const EmbeddedFile>*>(user_data); }

}  // namespace

void serve_page_files(WebKitWebContext* context, std::span<const EmbeddedFile> files) {
  // Requests arrive after this function has returned, so the handler gets a heap copy of the span
  // instead of the parameter's address.
  webkit_web_context_register_uri_scheme(context, app_scheme, answer, new std::span<const EmbeddedFile>(files),
                                         forget_files);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // A secure context like any local app page, and allowed to fetch its own module.
  webkit_security_manager_register_uri_scheme_as_secure(security, app_scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, app_scheme);
}

}  // namespace tarnwick::shell
