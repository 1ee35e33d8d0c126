#include "platform/winhttp/error_text.h"

#include "platform/winhttp/winhttp.h"

namespace platform {
namespace winhttp {

namespace {

const struct {
  int error;
  const char* text;
} texts[] = {
    {error_timeout, "The operation timed out."},
    {error_internal, "An internal error occurred in the HTTP layer."},
    {error_operation_cancelled, "The operation was cancelled."},
    {error_invalid_url, "The URL is not valid."},
    {error_unrecognized_scheme, "The URL scheme is neither http nor https."},
    {error_name_not_resolved, "The server name could not be resolved."},
    {error_operation_cancelled, "The operation was cancelled."},
    {error_incorrect_handle_type, "The handle is of the wrong kind for this operation."},
    {error_incorrect_handle_state, "The handle is not in a state that allows this operation."},
    {error_cannot_connect, "A connection to the server could not be made."},
    {error_connection_error, "The connection to the server was reset or ended."},
    {error_invalid_server_response, "The server sent a reply that could not be read."},
    {error_redirect_failed, "A redirect could not be followed."},
    {error_secure_failure, "A secure connection could not be set up: the server's certificate was refused "
                           "or the TLS exchange failed."},
};

}  // namespace

const char* error_text(int error) {
  for (const auto& entry : texts)
    if (entry.error == error) return entry.text;
  return nullptr;
}

}  // namespace winhttp
}  // namespace platform
