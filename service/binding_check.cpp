#include "service/binding_check.h"

BindingCheck::BindingCheck(const struct soap& context) : server::CheckBindingService(context) {
  // The listening socket stays the listening object's alone.
  master = SOAP_INVALID_SOCKET;
}

BindingCheck* BindingCheck::copy() { return new BindingCheck(static_cast<const struct soap&>(*this)); }

int BindingCheck::Check(char* /*parameter*/, char*& /*result*/) { return SOAP_OK; }

int BindingCheck::serve() {
  // As generated: one request unless the connection is kept alive.
  keep_alive = max_keep_alive + 1;
  do {
    if (keep_alive > 0 && max_keep_alive > 0) keep_alive--;
    if (begin_request()) {
      if (error >= SOAP_STOP) continue;
      return error;
    }
    if ((dispatch() || (fserveloop && fserveloop(this))) && error && error < SOAP_STOP)
      return soap_send_fault(this);
  } while (keep_alive);
  return SOAP_OK;
}

int BindingCheck::begin_request() {
  soap_begin(this);
  if (soap_begin_recv(this) || open_envelope() || soap_recv_header(this) || soap_body_begin_in(this)) {
    // The runtime's fault sender answers only a connection that can still be
    // written, and says nothing to one that ended early.
    if (error < SOAP_STOP) return soap_send_fault(this);
    return soap_closesock(this);
  }
  return SOAP_OK;
}

int BindingCheck::open_envelope() {
  // On a server, soap_envelope_begin_in replaces any failure with the request's
  // HTTP method code when the status is set. Without it, the runtime's own
  // error stays, and a root element that is not an envelope of the table's
  // SOAP versions is let through with no SOAP version set.
  const int method = status;
  status = 0;
  const int result = soap_envelope_begin_in(this);
  status = method;
  if (result != SOAP_OK) return result;
  if (version == 0) return error = SOAP_VERSIONMISMATCH;
  return error = SOAP_OK;
}

int BindingCheck::dispatch() {
  const bool was_ignoring = (mode & SOAP_XML_IGNORENS) != 0;
  mode |= SOAP_XML_IGNORENS;
  const int result = server::CheckBindingService::dispatch();
  if (!was_ignoring) mode &= ~SOAP_XML_IGNORENS;
  return result;
}
