/*
 * Loads the table of service addresses from an XML file once and hands out its entries as wide
 * strings. The first instance() call builds the shared table through __load; later calls return
 * the same object, which the accessors only read. Load failures surface as io_error from
 * instance(), so code asking for an address must expect one.
 */
#include "client/webapi/url_parser.h"

#include "client/core/errors.h"
#include "client/core/files.h"
#include "client/core/text.h"
#include "client/webapi/urlconfig.hxx"

#include <boost/thread/mutex.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <sstream>

namespace qel {

boost::shared_ptr<CUrlParser> CUrlParser::instance() {
  static boost::mutex lock;
  static boost::shared_ptr<CUrlParser> table;
  boost::mutex::scoped_lock hold(lock);
  // If the constructor throws, the table stays null and the next call reads the file again, so a
  // failed load is not remembered. The lock keeps two first callers from both loading it.
  if (!table) table.reset(new CUrlParser());
  return table;
}

CUrlParser::CUrlParser() { __load(); }

CUrlParser::~CUrlParser() = default;

void CUrlParser::__load() {
  const std::string text = read_file(L"urlconfig.xml");
  if (text.empty()) QEL_THROW(io_error, 0, "加载url配置文件失败");

  std::istringstream in(text);
  try {
    // Without validation no schema file is needed, but a missing required element still throws an
    // xml_schema::exception.
    config_ = urlconfig_xml::urlconfig_(in, xml_schema::flags::dont_validate);
  } catch (const xml_schema::exception&) {
    // The three exception types have no common base to catch, and the Xerces ones are not
    // std::exception either. Turning each into io_error lets callers handle a broken table like
    // any other failed call.
    QEL_THROW(io_error, 0, "解析url配置文件失败");
  } catch (const xercesc::XMLException&) {
    QEL_THROW(io_error, 0, "解析url配置文件失败");
  } catch (const xercesc::DOMException&) {
    QEL_THROW(io_error, 0, "解析url配置文件失败");
  }
}

std::wstring CUrlParser::todayrecommand_url() const { return utf8_to_wide(config_->todayrecommand().url()); }
std::wstring CUrlParser::hotalbum_url() const { return utf8_to_wide(config_->hotalbum().url()); }
std::wstring CUrlParser::albumvideo_url() const { return utf8_to_wide(config_->albumvideo().url()); }
std::wstring CUrlParser::search_url() const { return utf8_to_wide(config_->search().url()); }
std::wstring CUrlParser::upmeta_url() const { return utf8_to_wide(config_->upmeta().url()); }
std::wstring CUrlParser::todayrecommand_videolist() const {
  return utf8_to_wide(config_->todayrecommand().videolist());
}
std::wstring CUrlParser::hotalbum_videolist() const { return utf8_to_wide(config_->hotalbum().videolist()); }
std::wstring CUrlParser::myvideo_videolist() const { return utf8_to_wide(config_->myvideo().videolist()); }
std::wstring CUrlParser::myvideo_url() const { return utf8_to_wide(config_->myvideo().url()); }
std::wstring CUrlParser::search_videolist() const { return utf8_to_wide(config_->search().searchvideolist()); }
std::wstring CUrlParser::uploadcate_url() const { return utf8_to_wide(config_->uploadcate().url()); }
std::wstring CUrlParser::uploadactive_url() const { return utf8_to_wide(config_->uploadactive()); }
std::wstring CUrlParser::downvideo_url() const { return utf8_to_wide(config_->downvideo().url()); }
std::wstring CUrlParser::my_comment_url() const { return utf8_to_wide(config_->my_comment().url()); }

std::wstring CUrlParser::api_host() const { return utf8_to_wide(config_->apihost()); }
// The optional hosts fall back in a chain, account to sign-in to API: a table with only "apihost"
// gives the same host for all three.
std::wstring CUrlParser::signin_host() const {
  return config_->signinhost().present() ? utf8_to_wide(config_->signinhost().get()) : api_host();
}
std::wstring CUrlParser::site_host() const { return utf8_to_wide(config_->sitehost()); }
std::wstring CUrlParser::account_host() const {
  return config_->accounthost().present() ? utf8_to_wide(config_->accounthost().get()) : signin_host();
}

}  // namespace qel
