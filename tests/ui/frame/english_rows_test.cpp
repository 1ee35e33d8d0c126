// The download rows in the English window (a process of its own: the switch
// of the texts lasts for the rest of the run): the stored quality labels are
// shown in English while download.xml keeps them, and a download whose format
// is not known yet shows its name without a trailing dot.
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/transfer/download_list.h"
#include "client/transfer/list_files.h"
#include "client/ui/frame/list_items.h"
#include "tests/ui/frame/transfer_frame_fixture.h"

namespace {

using platform::skin::control;

class EnglishRows : public qel_test::transfer_frame {
 protected:
  void SetUp() override {
    qel::use_english_texts();
    skin_folder = "Skin_EN";
    transfer_frame::SetUp();
  }
  void sign_in() {
    frame->user_object().username = user_name;
    frame->user_object().access_token = L"token";
    frame->OnSignedIn();
    backend->pump();
  }
  const std::wstring user_name = L"ann-english";
};

TEST_F(EnglishRows, QualitiesInEnglishAndANameWithoutItsDot) {
  qel::download_xml::downloads list;
  list.downloaded().push_back(qel::download_xml::downloaded("/videos", "mp4", "高清", 5, "done", 1, "vdone"));
  qel::write_download_list(list, user_name);
  sign_in();
  const control done = CMainFrame::FindRow(ctl().yixiazai_listboxex, L"vdone");
  ASSERT_TRUE(done);
  EXPECT_EQ(L"HD", texts_of(done).at(3));

  // A running download as the controller reports it before the engine knew
  // its format (the path ends in a bare dot), then once it did.
  running_download(L"v9", L"");
  auto* view = frame->view_of_kind(6);
  ASSERT_NE(nullptr, view);
  const std::wstring id = L"2ECF0A7B9C4D4E1F8A6B5C3D2E1F036E";
  for (const auto& [path, quality, shown_name, shown_quality] :
       {std::tuple{id + L".", L"超清", id, L"SUD"}, std::tuple{L"/videos/" + id + L".mp4", L"标清", id + L".mp4", L"SD"},
        std::tuple{L"/videos/" + id + L".mp4", L"未知", id + L".mp4", L"Unknown"}}) {
    qel::view::down_video record;
    record.id = L"v9";
    record.set_path(path);
    record.quality = quality;
    record.state = 3;
    view->show_list({qel::view::copy_of(record)}, 7);
    backend->pump();
    const std::vector<std::wstring> texts = texts_of(CMainFrame::FindRow(ctl().xiazaizhong_listboxex, L"v9"));
    EXPECT_EQ(shown_name, texts.at(5));
    EXPECT_EQ(shown_quality, texts.at(6));
  }
  // What the list stores stays as it was.
  EXPECT_EQ("高清", qel::read_download_list(user_name)->downloaded().at(0).quality());
}

}  // namespace
