// qel::CUrlParser: the table of the web-API and page addresses, read once from
// "urlconfig.xml" in the current folder (the program folder after start-up).
//
// Each getter returns one address of the file as a wide string, verbatim (no
// trimming). The root's attributes name the deployment's hosts for the
// addresses the file does not hold: api_host (http web-API calls),
// signin_host (the https calls: sign-in, changes of the user's videos),
// site_host (the site's page addresses) and account_host (the https account
// pages: registration and password recovery).
//
// Thread safety: instance() may be called from any thread; the first call
// that succeeds creates the table, a failed load leaves none behind, so the
// next call reads the file again. The table never changes once made, so any
// thread may call its getters.
#pragma once

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace qel {

namespace urlconfig_xml {
class Urlconfig;
}

class CUrlParser {
 public:
  // The process-wide table, created on the first call. Throws qel::io_error
  // {0, "加载url配置文件失败"} when the file is missing, unreadable or empty,
  // {0, "解析url配置文件失败"} when it is not a valid table.
  static boost::shared_ptr<CUrlParser> instance();

  // Loads the file; throws as instance() does.
  CUrlParser();
  ~CUrlParser();
  CUrlParser(const CUrlParser&) = delete;
  CUrlParser& operator=(const CUrlParser&) = delete;

  std::wstring todayrecommand_url() const;
  std::wstring hotalbum_url() const;
  std::wstring albumvideo_url() const;
  std::wstring search_url() const;
  std::wstring upmeta_url() const;
  std::wstring todayrecommand_videolist() const;
  std::wstring hotalbum_videolist() const;
  std::wstring myvideo_videolist() const;
  std::wstring myvideo_url() const;
  std::wstring search_videolist() const;
  std::wstring uploadcate_url() const;
  std::wstring uploadactive_url() const;
  std::wstring downvideo_url() const;
  std::wstring my_comment_url() const;

  // host[:port] of the web API's http addresses.
  std::wstring api_host() const;
  // host[:port] of the https addresses: sign-in and the changes of the
  // user's videos (api_host when the file names none).
  std::wstring signin_host() const;
  // host[:port] of the web site's pages.
  std::wstring site_host() const;
  // host[:port] of the site's account pages, reached over https
  // (signin_host when the file names none).
  std::wstring account_host() const;

 private:
  void __load();

  std::unique_ptr<urlconfig_xml::Urlconfig> config_;
};

}  // namespace qel
