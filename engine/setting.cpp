#include "engine/setting.h"

namespace tarvex {

namespace {

// The template with its first "#" replaced by arg, when that "#" is not the
// template's first character.
std::string FillPlaceholder(const std::string& pattern, const std::string& arg) {
  const std::string::size_type mark = pattern.find('#');
  if (mark == std::string::npos || mark == 0) return pattern;
  return pattern.substr(0, mark) + arg + pattern.substr(mark + 1);
}

// arg followed by the path of ServerUrl: what follows its scheme, host and port.
std::string ReplaceServer(const std::string& serverUrl, const std::string& arg) {
  if (arg.empty()) return serverUrl;
  const std::string scheme = "http://";
  const std::string::size_type schemeAt = serverUrl.find(scheme);
  const std::string::size_type from = schemeAt == std::string::npos ? 0 : schemeAt + scheme.size();
  const std::string::size_type slash = serverUrl.find('/', from);
  if (slash == std::string::npos) return serverUrl;
  return arg + serverUrl.substr(slash);
}

}  // namespace

Setting& Setting::Instance() {
  static Setting setting;  // created once, thread-safely, on first use
  return setting;
}

std::string Setting::GetUrl(int kind, const char* arg) const {
  const std::string argument = arg ? arg : "";
  switch (kind) {
    case UrlUploadRequest:
      return ReplaceServer(ServerUrl, argument);
    case UrlPartUpload:
      return argument + UploadPath;
    case UrlVideoAddress:
      return FillPlaceholder(VideoAddressUrl, argument);
    case UrlCheckMd5:
      return FillPlaceholder(CheckMd5Url, argument);
    default:
      return std::string();
  }
}

}  // namespace tarvex
