#include "client/controllers/config_controler.h"

#include "client/controllers/config.hxx"
#include "client/core/err_helper.h"
#include "client/core/files.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "platform/codepage/utf16.h"
#include "platform/files/replace_file.h"
#include "platform/folders/folders.h"
#include "platform/shell/shell.h"

#include <boost/filesystem/operations.hpp>
#include <boost/optional.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace qel {

namespace fs = boost::filesystem;
namespace xml = config_xml;

namespace {

const xml_schema::flags parse_flags =
    xml_schema::flags::dont_validate | xml_schema::flags::dont_initialize | xml_schema::flags::keep_dom;

// The default download folder, under the user's documents; nothing when
// those cannot be named.
boost::optional<fs::path> default_download_folder() {
  const auto documents = platform::shell::documents_folder();
  if (!documents) return boost::none;
  return *documents / "orvane" / "download";
}

// A folder as the settings keep it: ending with a separator.
std::wstring folder_text(const fs::path& folder) { return platform::from_path(folder) + L"/"; }

// data folder/config.xml; nothing (logged) when the data folder cannot be
// named or made.
boost::optional<fs::path> settings_file() {
  try {
    return platform::to_path(app_data_folder()) / "config.xml";
  } catch (const fs::filesystem_error& e) {
    BOOST_LOG_SEV(log::instance(), log::error) << "config_controler--->" << e.what();
    return boost::none;
  }
}

// The file's text up to its first NUL byte; false when it cannot be opened or
// read.
bool read_text(const fs::path& file, std::string& text) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return false;
  std::string bytes;
  char block[4096];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, in)) > 0) bytes.append(block, n);
  const bool read_well = !std::ferror(in);
  std::fclose(in);
  if (!read_well) return false;
  text = bytes.substr(0, bytes.find('\0'));
  return true;
}

// Whether `text`, white space around it ignored, is a decimal number from low
// to high, as the schema's number types are written.
bool is_decimal(const std::string& text, long long low, long long high) {
  const char* const space = " \t\r\n";
  const std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return false;
  const std::string number = text.substr(first, text.find_last_not_of(space) + 1 - first);
  const std::size_t digits = (number[0] == '+' || number[0] == '-') ? 1 : 0;
  if (digits == number.size() || number.find_first_not_of("0123456789", digits) != std::string::npos)
    return false;
  errno = 0;
  const long long value = std::strtoll(number.c_str(), nullptr, 10);
  return errno == 0 && value >= low && value <= high;
}

// The binding takes any text for a number (0 when it is none), so the number
// elements of `parent` (the first of each name, as the binding reads them) are
// checked on the document it keeps.
bool numbers_fit(const xml_schema::type& parent, std::initializer_list<const char*> names, long long low,
                 long long high) {
  const auto* element = static_cast<const xercesc::DOMElement*>(parent._node());
  for (const char* name : names) {
    for (const xercesc::DOMElement* child = element->getFirstElementChild(); child;
         child = child->getNextElementSibling()) {
      if (platform::utf16_to_utf8(child->getTagName()) != name) continue;
      if (!is_decimal(platform::utf16_to_utf8(child->getTextContent()), low, high)) {
        BOOST_LOG_SEV(log::instance(), log::error)
            << "config_controler::Load---><" << name << "> is not a number of its type";
        return false;
      }
      break;
    }
  }
  return true;
}

// The settings document of `text`; null (logged) when it does not fit the
// schema.
std::unique_ptr<xml::Config> read_settings(const std::string& text) {
  try {
    std::istringstream in(text);
    std::unique_ptr<xml::Config> settings = xml::config_(in, parse_flags);
    const bool fit = numbers_fit(settings->download(), {"maxsize", "maxdowncount"}, 0, UINT_MAX) &&
                     numbers_fit(settings->upload(), {"maxupcount"}, 0, UINT_MAX) &&
                     numbers_fit(settings->shutdown(), {"time"}, 0, UINT_MAX) &&
                     numbers_fit(settings->shutdown(), {"shuttype"}, INT_MIN, INT_MAX);
    if (fit) return settings;
  } catch (const xml_schema::exception& e) {
    BOOST_LOG_SEV(log::instance(), log::error) << "config_controler::Load--->" << e;
  }
  return nullptr;
}

}  // namespace

config_controler::config_controler()
    : autorun(true),
      affirm(true),
      prompt(true),
      pallet(true),
      maxsize(default_maxsize),
      maxdowncount(default_maxdowncount),
      maxupcount(default_maxupcount),
      shuttype(default_shuttype),
      time(default_time) {
  if (const auto folder = default_download_folder()) path = folder_text(*folder);
}

bool config_controler::Load() {
  const auto file = settings_file();
  std::string text;
  if (!file || !read_text(*file, text)) {
    set_default();
    Save();
    return false;
  }

  const std::unique_ptr<xml::Config> settings = read_settings(text);
  if (!settings) err_helper("config_controler::Load--->读取配置文件失败");

  const xml::Common& common = settings->common();
  autorun = common.autorun();
  affirm = common.affirm();
  prompt = common.prompt();
  pallet = common.pallet();
  const xml::Download& download = settings->download();
  path = utf8_to_wide(download.path());
  // The file holds unsigned numbers; the fields keep their bits.
  maxsize = static_cast<int>(download.maxsize());
  maxdowncount = static_cast<int>(download.maxdowncount());
  maxupcount = static_cast<int>(settings->upload().maxupcount());
  shuttype = settings->shutdown().shuttype();
  time = static_cast<int>(settings->shutdown().time());

  check_autorun();
  return true;
}

void config_controler::Save() {
  const xml::Config settings(
      xml::Common(autorun, affirm, prompt, pallet),
      xml::Download(wide_to_utf8(path), static_cast<unsigned>(maxsize), static_cast<unsigned>(maxdowncount)),
      xml::Upload(static_cast<unsigned>(maxupcount)),
      xml::Shutdown(shuttype, static_cast<unsigned>(time)));

  bool written = false;
  if (const auto file = settings_file()) {
    try {
      std::ostringstream out;
      xml::config_(out, settings, xml_schema::namespace_infomap(), "UTF-8", xml_schema::flags::dont_initialize);
      written = platform::replace_file(file->string(), out.str(), platform::private_file_mode);
    } catch (const xml_schema::exception& e) {
      BOOST_LOG_SEV(log::instance(), log::error) << "config_controler::Save--->" << e;
    }
  }
  if (!written) err_helper("config_controler::Save--->写文件失败");
  notify();
}

void config_controler::set_default() {
  autorun = affirm = prompt = pallet = true;
  maxdowncount = default_maxdowncount;
  maxsize = default_maxsize;
  if (const auto folder = default_download_folder()) {
    boost::system::error_code error;
    if (!fs::exists(*folder, error)) fs::create_directories(*folder, error);
    // A folder that cannot be made is still the default; the download that
    // needs it reports the failure.
    if (error)
      BOOST_LOG_SEV(log::instance(), log::error)
          << "config_controler::set_default--->" << folder->string() << ": " << error.message();
    path = folder_text(*folder);
  } else {
    BOOST_LOG(log::instance()) << "获取我的文档路径失败";
  }
  maxupcount = default_maxupcount;
  shuttype = default_shuttype;
  time = default_time;
}

void config_controler::check_autorun() {
  if (const auto startup = platform::shell::startup_folder()) {
    boost::system::error_code error;
    autorun = fs::exists(platform::shell::startup_link(*startup), error);
  }
}

}  // namespace qel
