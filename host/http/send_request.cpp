#include "host/http/send_request.h"

namespace tarnwick::http {

Result<HttpResponse> send_request(const SendRequestArgs&) { return error("send_request is not available yet"); }

}  // namespace tarnwick::http
