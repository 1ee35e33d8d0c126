#include "service/binding_check.h"

int BindingCheck::Check(char* /*parameter*/, char*& /*result*/) { return SOAP_OK; }

int BindingCheck::dispatch() {
  const bool was_ignoring = (mode & SOAP_XML_IGNORENS) != 0;
  mode |= SOAP_XML_IGNORENS;
  const int result = server::CheckBindingService::dispatch();
  if (!was_ignoring) mode &= ~SOAP_XML_IGNORENS;
  return result;
}
