#include "service/jsonp_reply.h"

#include <stdsoap2.h>

namespace checksvc {

const char jsonp_body[] =
    "callBackFromPcClient({\"title\":\"this from server site \",\"status\":\"success\"}); ";
static_assert(sizeof jsonp_body - 1 == jsonp_body_size, "the JSONP body is 77 bytes");

int http_get(struct soap* soap) {
  soap->http_content = "text/html";
  // The runtime buffers the whole response, so it goes out with its Content-Length.
  if (soap_response(soap, SOAP_HTML) || soap_send_raw(soap, jsonp_body, jsonp_body_size) ||
      soap_end_send(soap))
    return soap->error;
  return SOAP_OK;
}

}  // namespace checksvc
