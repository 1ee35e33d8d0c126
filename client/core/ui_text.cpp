/*
 * Looks up the interface's texts in a constant table of Chinese and English pairs. One atomic
 * language value picks the column; use_english_texts changes it, and each lookup reads it afresh,
 * so a pointer fetched earlier keeps its old language. The index operator does the range check and
 * the choice, and the narrow and numeric readers go through it. The plural word bypasses it,
 * because its English form lies outside the table.
 */
#include "client/core/ui_text.h"

#include "client/core/text.h"

#include <atomic>
#include <stdexcept>

namespace qel {

namespace {

// One row of the table. Both pointers refer to string literals, so they stay valid for the whole
// run and must not be freed. A row's position is its index and the numbers beside the rows are
// only comments, so inserting or removing a row shifts all later texts.
struct entry {
  const wchar_t* chinese;
  const wchar_t* english;  // nullptr: the Chinese text stays
};

// Index, Chinese text, English text.
const entry table[ui_text_table::size] = {
    /*   0 */ {L"\\VelmoraSkin\\none.jpg", L"\\Skin_EN\\none.jpg"},
    /*   1 */ {L"\\VelmoraSkin\\reject.jpg", L"\\Skin_EN\\reject.jpg"},
    /*   2 */ {L"请选择输出路径!", L"Please select the output path!"},
    /*   3 */ {L"请选择输入路径!", L"Please select the input file!"},
    /*   4 */ {L"Velmora客户端", L"Orvane Client"},
    /*   5 */ {L"请输入url地址", L"Please enter the url address"},
    /*   6 */ {L"LoadStyleW加载config失败", L"LoadStyleW failed to load config "},
    /*   7 */ {L"请输入账号和密码", L"Please enter your account and password."},
    /*   8 */ {L"请输入账号", L"Please enter your account"},
    /*   9 */ {L"请输入密码", L"Please enter your password"},
    /*  10 */ {L"登录失败，请重试", L"Login failed"},
    /*  11 */ {L"个视频正在下载 下载速率：", L" downloading, download rate:"},
    /*  12 */ {L"个视频正在上传 上传速率：", L" uploading, upload rate:"},
    /*  13 */ {L"暂停", L"Pause"},
    /*  14 */ {L"播放", L"Play"},
    /*  15 */ {L"定时关机", L"Scheduled shutdown"},
    /*  16 */ {L"设置", L"Settings"},
    /*  17 */ {L"注销", L"logout"},
    /*  18 */ {L"登录", L"Login"},
    /*  19 */ {L"退出", L"Exit"},
    /*  20 */ {L"视频(", L"Video ("},
    /*  21 */ {L"专辑(", L"Album ("},
    /*  22 */ {L"电视台(", L"Television ("},
    /*  23 */ {L"个视频", L"Video"},
    /*  24 */ {L"搜索\"", L"Search \" "},
    /*  25 */ {L"\"的结果", L"\" Result "},
    /*  26 */ {L"登录失败，请检查用户名和密码", L"Login failed, please check the user name and password."},
    /*  27 */ {L"Qorv Velmora", L"Qorv Orvane"},
    /*  28 */ {L"关于", L"About"},
    /*  29 */ {L"帮助中心", L"Help Center"},
    /*  30 */ {L"打开Velmora主站", L"Open Orvane website"},
    /*  31 */ {L"打开主界面", L"Open the main window"},
    /*  32 */ {L"退出", L"Exit"},
    /*  33 */ {L"确定要退出吗？", L"Are you sure you want to exit?"},
    /*  34 */ {L"确定要删除吗？", L"Are you sure you want to delete?"},
    /*  35 */ {L" 格式不正确，已被忽略！", L" format is not correct, has been ignored！"},
    /*  36 */ {L"语言切换成功，下次启动后生效，确定切换吗？", L"Language switching success,come into force after the next start,are you sure to switch?"},
    /*  37 */ {L"15分钟后", L"After 15 minutes"},
    /*  38 */ {L"30分钟后", L"After 30 minutes"},
    /*  39 */ {L"45分钟后", L"After 45 minutes"},
    /*  40 */ {L"60分钟后", L"After 60 minutes"},
    /*  41 */ {L"90分钟后", L"After 90 minutes"},
    /*  42 */ {L"120分钟后", L"After 120 minutes"},
    /*  43 */ {L"180分钟后", L"After 180 minutes"},
    /*  44 */ {L"绑定编辑视频信息窗口失败", L"fail to bind Edit Video Info Window "},
    /*  45 */ {L"请填写标签", L"Please fill in the label."},
    /*  46 */ {L"确定要恢复默认吗？", L"Are you sure you want to restore the defaults?"},
    /*  47 */ {L"选择保存目录", L"Select the directory to save"},
    /*  48 */ {L"下载完成", L"Download Completed"},
    /*  49 */ {L"未知", L"Unknown"},
    /*  50 */ {L"下载失败", L"Download failed"},
    /*  51 */ {L"没有找到相关视频", L"No relative video founded"},
    /*  52 */ {L"上传完成", L"Upload Completed"},
    /*  53 */ {L"上传失败", L"Upload Failed"},
    /*  54 */ {L"请检查网络连接", L"Please check your network connection."},
    /*  55 */ {L"上传元数据失败", L"Uploading metadata failed"},
    /*  56 */ {L"标清", L"SD"},
    /*  57 */ {L"高清", L"HD"},
    /*  58 */ {L"超清", L"SUD"},
    /*  59 */ {L"绑定设置窗口失败", L"Fail to bind setting window "},
    /*  60 */ {L"请输入搜索关键字", L"Please enter a keyword to search"},
    /*  61 */ {L"自动登录失败", L"Auto-Login failed"},
    /*  62 */ {L"url 地址非法，请重新输入", L"In valid Url address, please re-enter"},
    /*  63 */ {L"加载配置文件失败", L"Load configuration file Failed"},
    /*  64 */ {L"解析用户信息失败", L"Parsing User Information failed"},
    /*  65 */ {L"自动登录失败，请检查网络连接", L"Auto-Login failed, please check your network connection."},
    /*  66 */ {L"Velmora", L"Orvane"},
    /*  67 */ {L"Velmora启动", L"Orvane startup"},
    /*  68 */ {L"信息已经提交，等待审核", L"Information has been submitted, pending review"},
    /*  69 */ {L"数据格式错误", L"Data format error"},
    /*  70 */ {L"视频节目不存在", L"Video does not exist"},
    /*  71 */ {L"简介:", L"Brief introduction:"},
    /*  72 */ {L" 发布", L" Release"},
    /*  73 */ {L"正在转码中", L" transcoding..."},
    /*  74 */ {L"languageConfig=player\\languageConfig.xml&vodPath=", L"languageConfig=player\\languageConfig_english.xml&vodPath="},
    /*  75 */ {L"\\VelmoraSkin\\config.xml", L"\\Skin_EN\\config.xml"},
    /*  76 */ {L"3", L"19"},
    /*  77 */ {L"请选择操作的项", L"Please select the operating items"},
    /*  78 */ {L"切换语言", L"Switch Language"},
    /*  79 */ {L"中文", L"Chinese"},
    /*  80 */ {L"英文", L"English"},
    /*  81 */ {L"中文-繁体", L"Chinese-TaiWan"},
    /*  82 */ {L"法语", L"Franch"},
    /*  83 */ {L"阿拉伯语", L"Arab"},
    /*  84 */ {L"俄语", L"Russia"},
    /*  85 */ {L"西班牙语", L"Spain"},
    /*  86 */ {L"client_id=9719575656&format=xml&lang=zh-CN", L"ilj=7479648611&format=xml&lang=en"},
    /*  87 */ {L"client_id=9719575656&format=xml&type=pc", nullptr},
    /*  88 */ {L"文件名含有敏感词汇，已被忽略！", L"contains sensitive words， has been ignored！"},
    /*  89 */ {L"输入内容含有敏感词汇，请勿使用！", L"Input contains sensitive words,please do not use!"},
    /*  90 */ {L"请填写标题、简介、标签！", L"Please input Title、Brief Introduction and Tag！"},
    /*  91 */ {L"请填写标题和简介！", L"Please input Title and Brief Introduction！"},
    /*  92 */ {L"请填写标题和标签！", L"Please input Title and Tag！"},
    /*  93 */ {L"请填写简介和标签！", L"Please input Brief Introduction and Tag！"},
    /*  94 */ {L"请填写标题！", L"Please input Title！"},
    /*  95 */ {L"请填写简介！", L"Please input Brief Introduction！"},
    /*  96 */ {L"请填写标签！", L"Please input Tag！！"},
    /*  97 */ {L"评论了我的", L"comment on my "},
    /*  98 */ {L"视频:", L"video:"},
    /*  99 */ {L"活动:", L"activity:"},
    /* 100 */ {L"共", L"Total "},
    /* 101 */ {L"条", L" message, "},
    /* 102 */ {L"包含", L"include "},
    /* 103 */ {L"条未读", L" unread"},
    /* 104 */ {L"该文件已下载过", L"The file downloaded !"},
    /* 105 */ {L"message_pc_cn.html", L"message_pc_en.html"},
    /* 106 */ {L"无法播放视频：没有可用的播放器", L"The video cannot be played: no player is available."},
};

// The only state here that changes. Its initialiser is a constant, so the value is in place before
// static constructors of other source files run. It is atomic because readers may overlap the
// switch.
std::atomic<int> current_language{ui_text_table::chinese};

// The check that keeps lookups inside the table: 106 is the last valid index and 107 throws. The
// index is unsigned, so a negative argument turns into a huge one and throws too.
const entry& at(std::size_t index) {
  if (index >= ui_text_table::size)
    throw std::out_of_range("qel::ui_text: no entry " + std::to_string(index));
  return table[index];
}

}  // namespace

const ui_text_table ui_text;

const wchar_t* ui_text_table::operator[](std::size_t index) const {
  const entry& e = at(index);
  // A row without an English text falls back to its Chinese one: in English, index 19 gives
  // "Exit", while index 87 gives the same text as before the switch.
  return language() == english && e.english ? e.english : e.chinese;
}

// Converts on every call and returns a new string, so a c_str() taken from the result directly
// dies with the statement. A bad index throws as in the index operator.
std::string ui_text_table::narrow(std::size_t index) const {
  return wide_to_utf8((*this)[index]);
}

// std::stoi reads leading digits, ignores what follows them, and throws std::invalid_argument when
// there are none. Entry 76 gives 3 in Chinese and 19 in English; entry 37 would give 15 in Chinese
// but throw in English, so a numeric entry must start with its number in both columns.
int ui_text_table::number(std::size_t index) const {
  return std::stoi((*this)[index]);
}

// The acquire load pairs with the release store in use_english_texts. The table itself is
// constant, so the language value is all that the threads exchange.
int ui_text_table::language() const {
  return current_language.load(std::memory_order_acquire);
}

// English row 101 holds the singular " message, ", so the plural is supplied here. The Chinese
// word is the same for both counts and comes straight from the row.
const wchar_t* ui_text_table::plural_word() const {
  return language() == english ? L" messages, " : table[101].chinese;
}

// Works one way: nothing here restores Chinese, and a second call changes nothing. Texts already
// copied into windows stay as they are, so call it before they are fetched.
void use_english_texts() {
  current_language.store(ui_text_table::english, std::memory_order_release);
}

}  // namespace qel
