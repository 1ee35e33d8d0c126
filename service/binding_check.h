// The service object of checksvc: one gSOAP context with the generated service
// class of the SOAP contract, answering the operation Check with success.
// (The class cannot be named after its operation, which C++ would take for a
// constructor.) The listening object accepts; each accepted connection is
// served by a copy of its own (copy()), so that connections can be served on
// threads of their own.
//
// Thread safety: one thread at a time per object, as for any gSOAP context;
// copies share nothing that serving changes.
#pragma once

#include "service/contract/serverCheckBindingService.h"

class BindingCheck : public server::CheckBindingService {
 public:
  // Puts the body watch below in place of the runtime's header parser and
  // socket read; copies inherit it.
  BindingCheck();
  // A service object for the connection `context` has accepted, with its
  // settings and callbacks; it never listens.
  explicit BindingCheck(const struct soap& context);

  // The generated copy() would give a plain generated object, without the
  // overrides below.
  BindingCheck* copy() override;

  // Ignores the parameter and leaves the result null: the reply carries a nil
  // "ns1:parameter".
  int Check(char* parameter, char*& result) override;

  // Serves the accepted connection like the generated serve(), except that a
  // request body that is not a SOAP envelope (malformed XML, another envelope
  // namespace, another root element) is answered with the runtime's fault. The
  // runtime's own request start turns that case into the HTTP method code,
  // meant for a program that takes plain XML posts, and then closes the
  // connection with no answer. A body that has arrived whole (all its
  // Content-Length bytes) but ends inside the envelope is answered at once
  // with a sender fault: the runtime would wait for more bytes until the
  // receive time-out and then close the connection with no answer.
  int serve() override;

  // Routes a request whose Body holds an element "parameter" under any prefix,
  // whatever namespace the prefix stands for. Today's runtime matches an
  // unqualified name only when the element has no prefix, so the Body is read
  // with namespaces ignored; the envelope was checked before this point.
  int dispatch() override;

 private:
  // soap_begin_serve with the envelope read by open_envelope().
  int begin_request();
  // Answers the failed request with its fault (a sender fault when the body
  // ended inside the envelope) or, when it can no longer be written, closes it.
  int answer_failure();
  // The runtime's header parser, then notes where the body begins.
  static int parse_head(struct soap* context);
  // The runtime's socket read, except that once the whole announced body has
  // arrived it reads no further and reports the end of the input.
  static size_t receive(struct soap* context, char* into, size_t size);
  // Reads the envelope's start tag; SOAP_VERSIONMISMATCH when the body is XML
  // but not a SOAP envelope in a namespace of the table.
  int open_envelope();

  // Bytes of the request before its body; the body's end was reported.
  ULONG64 head_bytes_ = 0;
  bool body_ended_ = false;
};
