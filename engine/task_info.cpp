/*
 * Converts task records in both directions by walking tables of member pointers, so one row serves
 * both ways and a text cannot be converted in one direction and forgotten in the other. Uploads
 * carry the whole extra table; downloads carry a few fields, chosen separately for each direction.
 * Status, Prog and TotalMd5 are not converted at all.
 */
#include "engine/task_info.h"

#include "engine/text.h"

namespace tarvex {

// The bound is fixed here and in the header, so a new text needs both raised. A missing row would
// be zero-filled, and the conversions would then go through null member pointers.
const ExtraText kExtraTexts[20] = {
    {"Title", &TaskExtra::Title, &ITS::VekTaskExData::Title},
    {"Path", &TaskExtra::Path, &ITS::VekTaskExData::Path},
    {"Dsacrip", &TaskExtra::Dsacrip, &ITS::VekTaskExData::Dsacrip},
    {"CatId", &TaskExtra::CatId, &ITS::VekTaskExData::CatId},
    {"Tag", &TaskExtra::Tag, &ITS::VekTaskExData::Tag},
    {"UserId", &TaskExtra::UserId, &ITS::VekTaskExData::UserId},
    {"UserType", &TaskExtra::UserType, &ITS::VekTaskExData::UserType},
    {"Cp", &TaskExtra::Cp, &ITS::VekTaskExData::Cp},
    {"Priva", &TaskExtra::Priva, &ITS::VekTaskExData::Priva},
    {"Md5", &TaskExtra::Md5, &ITS::VekTaskExData::Md5},
    {"FileStatu", &TaskExtra::FileStatu, &ITS::VekTaskExData::FileStatu},
    {"Vtype", &TaskExtra::Vtype, &ITS::VekTaskExData::Vtype},
    {"NodeID", &TaskExtra::NodeID, &ITS::VekTaskExData::NodeID},
    {"SvrIp", &TaskExtra::SvrIp, &ITS::VekTaskExData::SvrIp},
    {"AlbumId", &TaskExtra::AlbumId, &ITS::VekTaskExData::AlbumId},
    {"ParterId", &TaskExtra::ParterId, &ITS::VekTaskExData::ParterId},
    {"EventId", &TaskExtra::EventId, &ITS::VekTaskExData::EventId},
    {"Token", &TaskExtra::Token, &ITS::VekTaskExData::Token},
    {"Share", &TaskExtra::Share, &ITS::VekTaskExData::Share},
    {"Format", &TaskExtra::Format, &ITS::VekTaskExData::Format},
};

namespace {

// The seven texts that the two task records share by name.
struct SharedText {
  std::string TaskInfo::*info;
  std::wstring ITS::VekTask::*exported;
};
const SharedText kSharedTexts[] = {
    {&TaskInfo::ID, &ITS::VekTask::ID},
    {&TaskInfo::Token, &ITS::VekTask::Token},
    {&TaskInfo::Url, &ITS::VekTask::Url},
    {&TaskInfo::Gsid, &ITS::VekTask::Gsid},
    {&TaskInfo::User, &ITS::VekTask::User},
    {&TaskInfo::LocalPath, &ITS::VekTask::LocalPath},
    {&TaskInfo::VideoID, &ITS::VekTask::VideoID},
};

}  // namespace

void FromVekTask(const ITS::VekTask& task, int type, TaskInfo& info) {
  for (const SharedText& text : kSharedTexts) info.*text.info = WideToAnsi(task.*text.exported);
  // The type comes from the argument; the exported task's own Type is not read.
  info.Type = type;

  const ITS::VekTaskExData& ex = task.ExData;
  if (type != ITS::TaskUpload) {
    info.Extra.Title = WideToAnsi(ex.Title);
    info.Extra.Format = WideToAnsi(ex.Format);
    info.Extra.FileSize = ex.FileSize;
  } else {
    info.Extra.IsDelete = ex.IsDelete ? 1 : 0;
    info.Extra.Quality = ex.Quality;
    info.Extra.FileSize = ex.FileSize;
    for (const ExtraText& text : kExtraTexts) info.Extra.*text.info = WideToAnsi(ex.*text.exported);
  }

  // Cleared first, so that pairs from an earlier use of info do not survive.
  info.Custom.clear();
  for (const auto& pair : task.Custom) info.Custom.emplace(WideToAnsi(pair.first), WideToAnsi(pair.second));
}

void ToVekTask(const TaskInfo& info, ITS::VekTask& task) {
  for (const SharedText& text : kSharedTexts) task.*text.exported = AnsiToWide(info.*text.info);
  task.Type = info.Type;

  ITS::VekTaskExData& ex = task.ExData;
  if (info.Type != ITS::TaskUpload) {
    // A download reports the engine's own FileSize, which is -1 until known, whereas an upload
    // below reports Extra.FileSize.
    ex.FileSize = info.FileSize;
    ex.Format = AnsiToWide(info.Extra.Format);
    ex.Title = AnsiToWide(info.Extra.Title);
    ex.PartNum = info.PartNum;
    ex.Quality = info.Extra.Quality;
    // Total and list are reset because the target may be reused. Items of 60 and 45 give Duration
    // 105 and Durations {60, 45}; an empty VideoList gives 0 and no entries.
    ex.Duration = 0;
    ex.Durations.clear();
    for (const VideoItem& item : info.VideoList) {
      ex.Duration += item.Duration;
      ex.Durations.push_back(item.Duration);
    }
  } else {
    ex.IsDelete = info.Extra.IsDelete != 0;
    ex.FileSize = info.Extra.FileSize;
    for (const ExtraText& text : kExtraTexts) ex.*text.exported = AnsiToWide(info.Extra.*text.info);
  }

  task.Custom.clear();
  for (const auto& pair : info.Custom) task.Custom.emplace(AnsiToWide(pair.first), AnsiToWide(pair.second));
}

}  // namespace tarvex
