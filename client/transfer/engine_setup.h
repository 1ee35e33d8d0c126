// The set-up both transfer controllers give their engine, in the engine's
// order: Init with a history file in the data folder, SetLogDir with the data
// folder, SetConfig, SetCallBack.
//
// The configuration: the URL table's upmeta address as the transfer base
// address, the upload path "/VEK_UP/upload", and the two query templates on
// the deployment's web-API host (the URL table's apihost), "#" standing for
// the video id or the file's MD5:
//   http://<apihost>/video/getvideoaddress?ilj=7479648611&url=
//       http%3A%2F%2F<sitehost, encoded>%2Fv-#.html&format=xml&&checkOauth=<check>
//   http://<apihost>/video/checkVideoMD5?md5=#&format=xml&&checkOauth=<check>
// where <check> is the fixed value the site issues to the client. The upload
// controller's templates differ (upload_engine_config):
//   http://<apihost>/video/getvideoaddress?appkey=100&url=...   (as above)
//   http://<apihost>/video/checkVideo?md5=#&format=xml&&checkOauth=<check>
// The engine keeps one configuration per process, so the controller set up
// last names the templates of both.
//
// Failures: the URL table's qel::io_error (no urlconfig.xml, or a bad one) and
// the data folder's boost::filesystem::filesystem_error pass to the caller,
// before any engine is made. Engine results are not looked at: the engine
// logs its own failures.
//
// Thread safety: reentrant; the URL table is shared read-only.
#pragma once

#include "engine/include/its.h"

#include <string>

namespace qel {

// The video-address and MD5-check templates.
std::wstring video_address_template();
std::wstring md5_check_template();

// The configuration record the controllers hand their engine; the numbers
// keep the record's defaults.
ITS::VekTaskConfig transfer_engine_config();
// The upload controller's configuration.
ITS::VekTaskConfig upload_engine_config();

// Sets up `engine`, or a new engine when it is null (the caller then owns it
// and destroys it with DeleteInstance), with the history file
// <data folder>/<history_name>, and returns it.
ITS::IInternetTransformSystem* open_transfer_engine(ITS::IInternetTransformSystem* engine,
                                                    const std::wstring& history_name,
                                                    ITS::IVekTaskCallBack* callback);
// The same with the given configuration.
ITS::IInternetTransformSystem* open_transfer_engine(ITS::IInternetTransformSystem* engine,
                                                    const std::wstring& history_name,
                                                    ITS::IVekTaskCallBack* callback,
                                                    const ITS::VekTaskConfig& config);

}  // namespace qel
