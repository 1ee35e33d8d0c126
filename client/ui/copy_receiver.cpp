#include "client/ui/copy_receiver.h"

#include "client/core/log.h"
#include "client/core/text.h"

#include <memory>

namespace qel {

namespace {

constexpr platform::ui::UINT UM_COPY_SHOW = platform::ui::WM_USER + 1102;
constexpr platform::ui::UINT UM_COPY_LINK = platform::ui::WM_USER + 1103;

}  // namespace

copy_receiver::copy_receiver(platform::ui::window& target, std::function<void(const std::wstring&)> on_link)
    : target_(target), on_link_(std::move(on_link)) {}

copy_receiver::~copy_receiver() { destroy(); }

bool copy_receiver::create() { return create_frame(L"", true); }

platform::instance::handlers copy_receiver::handlers() const {
  // The handle, not the object: a post to a window that is gone fails.
  const platform::ui::HWND to = handle();
  return {[to] {
            if (!platform::ui::post(to, UM_COPY_SHOW, 0, 0))
              BOOST_LOG_SEV(log::instance(), log::warning) << "copy_receiver--->the window is gone";
          },
          [to](const std::string& link) {
            if (!platform::ui::post(to, UM_COPY_LINK, 0, std::make_unique<std::wstring>(utf8_to_wide(link))))
              BOOST_LOG_SEV(log::instance(), log::warning) << "copy_receiver--->the window is gone, link dropped";
          }};
}

platform::ui::LRESULT copy_receiver::on_message(platform::ui::message& m) {
  if (m.id == UM_COPY_SHOW) {
    if (target_.handle()) target_.show_normal();
  } else if (m.id == UM_COPY_LINK) {
    const std::unique_ptr<std::wstring> link = m.take<std::wstring>();
    if (!link) return 0;
    BOOST_LOG(log::instance()) << "copy_receiver--->link from another copy: " << wide_to_utf8(*link);
    if (on_link_) on_link_(*link);
  }
  return 0;
}

}  // namespace qel
