// The service object of checksvc: one gSOAP context with the generated service
// class of the SOAP contract, answering the operation Check with success.
// (The class cannot be named after its operation, which C++ would take for a
// constructor.)
//
// Thread safety: one thread at a time, as for any gSOAP context.
#pragma once

#include "service/contract/serverCheckBindingService.h"

class BindingCheck : public server::CheckBindingService {
 public:
  // Ignores the parameter and leaves the result null: the reply carries a nil
  // "ns1:parameter".
  int Check(char* parameter, char*& result) override;

  // Routes a request whose Body holds an element "parameter" under any prefix,
  // whatever namespace the prefix stands for. Today's runtime matches an
  // unqualified name only when the element has no prefix, so the Body is read
  // with namespaces ignored; the envelope was checked before this point.
  int dispatch() override;
};
