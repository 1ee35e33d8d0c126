// Input to soapcpp2 for the global part of the SOAP runtime: the serializers of
// the SOAP Header and Fault that the gSOAP library calls. The contract's own code
// lives in namespace server (see check_binding.h), so these are generated apart,
// from this otherwise empty header.
