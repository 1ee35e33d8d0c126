// qel::shutdown_windows: switches the machine off, through platform/power.
//
// Called by the shutdown countdown and by the main frame once all transfers
// have ended. A refused request logs "TimerProc--->执行关机操作失败,错误码:"
// with the back end's code; once a request has been accepted, later calls
// only log, so the two callers never switch off twice. The log lines begin
// with "TimerProc--->" whoever calls.
//
// Thread safety: any thread may call it; calls run one at a time.
#pragma once

namespace qel {

void shutdown_windows();

}  // namespace qel
