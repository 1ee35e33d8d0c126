// The SOAP contract of checksvc, compiled by soapcpp2 at build time into the
// service class server::CheckBindingService (see service/CMakeLists.txt).
// This file is input to soapcpp2 only; C++ code includes the generated headers.
//
// One document/literal operation, Check: the request Body holds one element
// "parameter" (any prefix), the response Body one element "ns1:parameter".

//gsoap ns1 service name:         CheckBinding
//gsoap ns1 service namespace:    http://checksvc.localhost/binding
//gsoap ns1 schema namespace:     http://checksvc.localhost/binding
//gsoap ns1 service style:        document
//gsoap ns1 service encoding:     literal
//gsoap ns1 service method-style: Check document

// The double underscore keeps the parameters bare in the Body, with no wrapper
// element named after the operation. The input element is unqualified, so it
// matches "parameter" under any prefix; the output is "ns1:parameter", nil when
// left null.
int __ns1__Check(char *parameter, char *&ns1__parameter nullptr);
