// qel::is_api_reply: the check every queued web-API reply must pass before it
// is handed to its command.
//
// A reply passes when it contains, anywhere, the declaration
// <?xml version="1.0" encoding="utf-8"?> (the character between 1 and 0 is
// free), any number of line feeds, a "root" element's opening tag, only full
// stops and line feeds after its last ">", and "</root>". Text before and after
// is allowed.
//
// Thread safety: reentrant; any thread may call it.
#pragma once

namespace qel {

// Searches the NUL-terminated text for the reply pattern. May throw
// boost::regex_error when a reply is too complex to search.
bool is_api_reply(const char* text);

}  // namespace qel
