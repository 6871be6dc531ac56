#pragma once
// Requests whose body is a multipart form description (common/text/multipart_description.h)
// and whose enabled Content-Type row says "multipart/form-data" without a boundary: at send
// time the description becomes the multipart body, files are read from the project folder,
// and the row gets a boundary made for this send. Every other request is sent as written.

#include <string>
#include <string_view>
#include <vector>

#include "common/records/records.h"
#include "common/result.h"
#include "common/text/multipart_description.h"
#include "host/http/send_request.h"

namespace tarnwick::http {

// All file parts of one request together hold at most this many bytes: a form upload, not a
// disk image; the body is held in memory while it is sent.
inline constexpr std::uint64_t max_multipart_file_bytes = std::uint64_t{64} << 20;

// 24 random letters and digits after a run of dashes, fresh for every call.
std::string new_multipart_boundary();

// The body as curl -F sends it (a file part's type from its extension, as curl guesses it). A file part's path is relative to `project_folder`; it is
// refused when it is absolute, has a ".." component, leads outside the folder through a
// link, or is not a regular file.
Result<std::string> multipart_body(const std::vector<text::FormPart>& parts, std::string_view project_folder,
                                   std::string_view boundary);

// The arguments send_request gets for a multipart form request: the built body and the
// Content-Type row with its boundary. Other requests come back unchanged; so does a request
// whose method sends no body (nothing is read for it).
Result<SendRequestArgs> with_multipart_body(SendRequestArgs args, std::string_view project_folder);

}  // namespace tarnwick::http
