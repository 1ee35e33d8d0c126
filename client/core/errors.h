// The client's error types and the one way to throw and read them.
//
// Every failure of the client is a qel::io_error (network, web-API exchange,
// the client's own XML files) or a qel::data_error (bad data given to a
// controller). Each carries an error record, qel::exception_param {code,
// message}, under the tag qel::tag_error, and may carry a wide detail under
// qel::tag_extrinfo. Messages are narrow UTF-8 texts; what() is not used.
//
// Throwing (records the throwing function's signature, the file and the line):
//   QEL_THROW(qel::io_error, 12029, "winhttp::winhttp-->SendRequest调用失败");
//   QEL_THROW_DETAIL(qel::io_error, 3, message, video_id);   // with a detail
// Reading, in a catcher:
//   catch (const qel::exception_base& e) {
//     if (const qel::exception_param* p = qel::error_param(e)) use(p->code, p->message);
//     log(boost::diagnostic_information(e));
//   }
// Copies of a thrown error share its records, and the error survives
// boost::current_exception / boost::rethrow_exception with its records.
//
// Thread safety: an exception is thrown and caught on one thread; the
// functions here keep no state.
#pragma once

#include <boost/exception/error_info.hpp>
#include <boost/exception/exception.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

#include <exception>
#include <ostream>
#include <string>

namespace qel {

// Root of the client's exceptions.
class exception_base : public virtual std::exception, public virtual boost::exception {
 public:
  ~exception_base() noexcept override {}
};

// A failure of the HTTP layer, of a web-API exchange or of loading the
// client's XML files.
class io_error : public virtual exception_base {};

// An error in the data a controller was given.
class data_error : public virtual exception_base {};

// The error record: a system, WinHTTP or own error number (0 when none
// applies) and a narrow UTF-8 message.
struct exception_param {
  exception_param() : code(0) {}
  int code;
  std::string message;
};

struct tag_error;
struct tag_extrinfo;

using error_record = boost::error_info<tag_error, exception_param>;
using extrinfo_record = boost::error_info<tag_extrinfo, std::wstring>;

// The record attached to e, or null when none is.
inline const exception_param* error_param(const boost::exception& e) {
  return boost::get_error_info<error_record>(e);
}

// The wide detail attached to e, or null when none is.
inline const std::wstring* error_extrinfo(const boost::exception& e) {
  return boost::get_error_info<extrinfo_record>(e);
}

// An error of type E carrying the record {code, message}; throw it with
// QEL_THROW so that the throw location is recorded too.
template <class E>
E make_error(int code, const std::string& message) {
  exception_param param;
  param.code = code;
  param.message = message;
  E error;
  error << error_record(param);
  return error;
}

// How the records read in boost::diagnostic_information: the record as
// "code: message", the detail as UTF-8.
std::ostream& operator<<(std::ostream& out, const exception_param& param);
std::string to_string(const extrinfo_record& record);

}  // namespace qel

// Throws an E (qel::io_error or qel::data_error) with the record
// {code, message} and the throw location.
#define QEL_THROW(E, code, message) BOOST_THROW_EXCEPTION(::qel::make_error<E>((code), (message)))

// The same, with a wide detail under qel::tag_extrinfo.
#define QEL_THROW_DETAIL(E, code, message, detail) \
  BOOST_THROW_EXCEPTION(::qel::make_error<E>((code), (message)) << ::qel::extrinfo_record(detail))
