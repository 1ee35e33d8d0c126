// What the generated contract leaves to the program: the global namespace table
// the gSOAP library starts every context with, and the default of the operation.

#include "service/contract/serverCheckBindingService.h"

#include "service/contract/CheckBinding.nsmap"

namespace server {

// The operation's default, for a service class that does not override it.
int CheckBindingService::Check(char* /*parameter*/, char*& /*result*/) { return SOAP_NO_METHOD; }

}  // namespace server
