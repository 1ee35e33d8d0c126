/*
 * Finds the text of an error number by searching a fixed table from the top, then picks the
 * language.
 */
#include "platform/winhttp/error_text.h"

#include "platform/winhttp/winhttp.h"

namespace platform {
namespace winhttp {

namespace {

// One row per error number, with both languages, so a new row needs both texts. Numbers without a
// row give null, among them error_invalid_handle and error_invalid_parameter, which the handle
// calls do set; whoever shows these texts must be ready for that.
const struct {
  int error;
  const char* english;
  const char* chinese;
} texts[] = {
    {error_timeout, "The operation timed out.", "操作超时。"},
    {error_internal, "An internal error occurred in the HTTP layer.", "HTTP 层发生内部错误。"},
    {error_invalid_url, "The URL is not valid.", "网址无效。"},
    {error_unrecognized_scheme, "The URL scheme is neither http nor https.", "网址的协议既不是 http 也不是 https。"},
    {error_name_not_resolved, "The server name could not be resolved.", "无法解析服务器名称。"},
    {error_operation_cancelled, "The operation was cancelled.", "操作已取消。"},
    {error_incorrect_handle_type, "The handle is of the wrong kind for this operation.", "句柄类型不适用于此操作。"},
    {error_incorrect_handle_state, "The handle is not in a state that allows this operation.",
     "句柄的当前状态不允许此操作。"},
    {error_cannot_connect, "A connection to the server could not be made.", "无法与服务器建立连接。"},
    {error_connection_error, "The connection to the server was reset or ended.", "与服务器的连接被重置或已中断。"},
    {error_invalid_server_response, "The server sent a reply that could not be read.", "服务器返回的应答无法读取。"},
    {error_redirect_failed, "A redirect could not be followed.", "无法完成重定向。"},
    {error_secure_failure,
     "A secure connection could not be set up: the server's certificate was refused or the TLS exchange failed.",
     "无法建立安全连接：服务器证书被拒绝或 TLS 握手失败。"},
};

}  // namespace

// The result points to a string literal: it stays valid for the whole run and must not be freed.
const char* error_text(int error, text_language language) {
  for (const auto& entry : texts)
    if (entry.error == error) return language == text_language::chinese ? entry.chinese : entry.english;
  return nullptr;
}

}  // namespace winhttp
}  // namespace platform
