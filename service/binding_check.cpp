#include "service/binding_check.h"

namespace {

// The runtime's own header parser and socket read, the same for every context.
int (*runtime_parse)(struct soap*) = nullptr;
size_t (*runtime_receive)(struct soap*, char*, size_t) = nullptr;

}  // namespace

BindingCheck::BindingCheck() {
  runtime_parse = fparse;
  runtime_receive = frecv;
  fparse = parse_head;
  frecv = receive;
}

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
    if ((dispatch() || (fserveloop && fserveloop(this))) && error && error < SOAP_STOP) return answer_failure();
  } while (keep_alive);
  return SOAP_OK;
}

int BindingCheck::begin_request() {
  soap_begin(this);
  head_bytes_ = 0;
  body_ended_ = false;
  if (soap_begin_recv(this) || open_envelope() || soap_recv_header(this) || soap_body_begin_in(this)) {
    if (error < SOAP_STOP) return answer_failure();
    return soap_closesock(this);
  }
  return SOAP_OK;
}

int BindingCheck::answer_failure() {
  // The runtime's fault sender answers only a connection that can still be
  // written, and says nothing to one that ended early, which is what the end
  // of a whole body looks like to it.
  if (error == SOAP_EOF && body_ended_)
    soap_sender_fault(this, "The request's body ended before its SOAP envelope was complete", nullptr);
  return soap_send_fault(this);
}

int BindingCheck::parse_head(struct soap* context) {
  const int result = runtime_parse(context);
  // What the buffer holds beyond the head is the body's start.
  auto* self = static_cast<BindingCheck*>(context);
  self->head_bytes_ = context->count - (context->buflen - context->bufidx);
  return result;
}

size_t BindingCheck::receive(struct soap* context, char* into, size_t size) {
  auto* self = static_cast<BindingCheck*>(context);
  // Only once the head is read is the announced length the body's.
  if (self->head_bytes_ > 0 && context->length > 0 && context->count - self->head_bytes_ >= context->length) {
    self->body_ended_ = true;
    return 0;
  }
  return runtime_receive(context, into, size);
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
