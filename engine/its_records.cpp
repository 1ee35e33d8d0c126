// The exported special members of the interface records and interfaces.
// They are defined here, not inline, so that both deliverables use the
// library's own copies.
#include "engine/include/its.h"

namespace ITS {

// Being defaulted outside the class makes this constructor user-provided, so VekTaskExData() does
// not zero the object first: a plain number or pointer field without its own initialiser starts
// indeterminate. The same holds for the other records below.
VekTaskExData::VekTaskExData() = default;
// Copies member by member, so a raw pointer field would be shared between the copies, not
// duplicated.
VekTaskExData::VekTaskExData(const VekTaskExData&) = default;
VekTaskExData::~VekTaskExData() = default;
VekTaskExData& VekTaskExData::operator=(const VekTaskExData&) = default;

// A field added to a record changes its size and these bodies, so this code and its users must be
// rebuilt together.
VekTask::VekTask() = default;
VekTask::VekTask(const VekTask&) = default;
VekTask::~VekTask() = default;
VekTask& VekTask::operator=(const VekTask&) = default;

VekTaskConfig::VekTaskConfig() = default;
VekTaskConfig::VekTaskConfig(const VekTaskConfig&) = default;
VekTaskConfig::~VekTaskConfig() = default;
VekTaskConfig& VekTaskConfig::operator=(const VekTaskConfig&) = default;

VekTaskProg::VekTaskProg() = default;
VekTaskProg::VekTaskProg(const VekTaskProg&) = default;
VekTaskProg::~VekTaskProg() = default;
VekTaskProg& VekTaskProg::operator=(const VekTaskProg&) = default;

VekTaskResult::VekTaskResult() = default;
VekTaskResult::VekTaskResult(const VekTaskResult&) = default;
VekTaskResult::~VekTaskResult() = default;
VekTaskResult& VekTaskResult::operator=(const VekTaskResult&) = default;

VekTaskStatus::VekTaskStatus() = default;
VekTaskStatus::VekTaskStatus(const VekTaskStatus&) = default;
VekTaskStatus::~VekTaskStatus() = default;
VekTaskStatus& VekTaskStatus::operator=(const VekTaskStatus&) = default;

// Runs as the base part of an implementing object's construction.
IVekTaskCallBack::IVekTaskCallBack() = default;
IVekTaskCallBack::IVekTaskCallBack(const IVekTaskCallBack&) = default;
IVekTaskCallBack& IVekTaskCallBack::operator=(const IVekTaskCallBack&) = default;

IInternetTransformSystem::IInternetTransformSystem() = default;
// Copies only the interface part; an implementing class copies its own state.
IInternetTransformSystem::IInternetTransformSystem(const IInternetTransformSystem&) = default;
IInternetTransformSystem& IInternetTransformSystem::operator=(const IInternetTransformSystem&) = default;
IInternetTransformSystem::~IInternetTransformSystem() = default;

}  // namespace ITS
