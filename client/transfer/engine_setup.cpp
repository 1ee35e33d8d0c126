/*
 * Builds the transfer engine's configuration and applies it to an engine. The public configuration
 * functions are fixed combinations of two file-local template builders, which take the key query
 * or the path as their argument, and engine_config puts the results into a record. Host names come
 * from the CUrlParser instance on each call, so nothing is cached here. Both forms of
 * open_transfer_engine end in the one that takes a configuration, which makes the engine calls.
 */
#include "client/transfer/engine_setup.h"

#include "client/core/files.h"
#include "client/core/text.h"
#include "client/core/url_encode.h"
#include "client/webapi/url_parser.h"
#include "platform/folders/folders.h"

#include <vector>

namespace qel {

namespace {

// Issued by the site to this client; both templates carry it.
const wchar_t check_value[] = L"c41f0a9e6b2d7358e9a0f4b16d3c8e27";

// Form-encoding with upper-case escapes, as the site's page address is written
// into the template.
std::wstring encode_upper(const std::wstring& text) {
  const std::string bytes = wide_to_utf8(text);
  // Sized for the worst case: each UTF-8 byte may become a three-character escape such as %2F,
  // plus one for the terminating zero, so 10 bytes need 31.
  std::vector<char> out(3 * bytes.size() + 1);
  url_encode_ansi(bytes.c_str(), out.data(), static_cast<int>(out.size()), true);
  return utf8_to_wide(out.data());
}

// The video-address template with its key query ("ilj=..." or "appkey=...").
std::wstring address_template(const wchar_t* key) {
  const boost::shared_ptr<CUrlParser> table = CUrlParser::instance();
  // Only the address up to "/v-" is encoded. The "#" is appended afterwards, because encoding
  // would turn the placeholder into %23.
  return L"http://" + table->api_host() + L"/video/getvideoaddress?" + key + L"&url=" +
         encode_upper(L"http://" + table->site_host() + L"/v-") + L"#.html&format=xml&&checkOauth=" + check_value;
}

// The MD5-check template at the given path of the web-API host.
std::wstring check_template(const wchar_t* path) {
  return L"http://" + CUrlParser::instance()->api_host() + path + L"?md5=#&format=xml&&checkOauth=" + check_value;
}

ITS::VekTaskConfig engine_config(const std::wstring& video_address, const std::wstring& md5_check) {
  ITS::VekTaskConfig config;
  config.ServerUrl = CUrlParser::instance()->upmeta_url();
  config.UploadPath = L"/VEK_UP/upload";
  config.VideoAddressUrl = video_address;
  config.CheckMd5Url = md5_check;
  return config;
}

}  // namespace

std::wstring video_address_template() { return address_template(L"ilj=7479648611"); }

std::wstring md5_check_template() { return check_template(L"/video/checkVideoMD5"); }

ITS::VekTaskConfig transfer_engine_config() { return engine_config(video_address_template(), md5_check_template()); }

ITS::VekTaskConfig upload_engine_config() {
  return engine_config(address_template(L"appkey=100"), check_template(L"/video/checkVideo"));
}

ITS::IInternetTransformSystem* open_transfer_engine(ITS::IInternetTransformSystem* engine,
                                                    const std::wstring& history_name,
                                                    ITS::IVekTaskCallBack* callback) {
  // The configuration is evaluated as an argument, so an error from the URL table is thrown before
  // the other overload can create an engine.
  return open_transfer_engine(engine, history_name, callback, transfer_engine_config());
}

ITS::IInternetTransformSystem* open_transfer_engine(ITS::IInternetTransformSystem* engine,
                                                    const std::wstring& history_name,
                                                    ITS::IVekTaskCallBack* callback,
                                                    const ITS::VekTaskConfig& config) {
  const std::wstring data_folder = app_data_folder();
  const std::wstring history = platform::from_path(platform::to_path(data_folder) / platform::to_path(history_name));
  // A passed engine is set up in place and the same pointer returned, so its ownership does not
  // change.
  if (!engine) engine = ITS::IInternetTransformSystem::CreateInstance();
  engine->Init(history.c_str());
  engine->SetLogDir(data_folder.c_str());
  engine->SetConfig(config);
  engine->SetCallBack(callback);
  return engine;
}

}  // namespace qel
