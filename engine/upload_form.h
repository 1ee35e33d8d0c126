// The texts of an upload request's form: the file's name split into name and
// extension, and the form encoding of every value.
//
// Thread safety: reentrant.
#pragma once

#include <string>

namespace tarvex {

// The name of the file at path (behind its last "/"), split at its last ".":
// name before it, extension behind it; without a "." the whole name and the
// extension "none". Texts are UTF-8, as every narrow text of the engine.
void SplitFileName(const std::string& path, std::string& name, std::string& extension);

// The value form-encoded byte by byte: ASCII letters and digits, "-", "." and
// "~" stay as they are, a space becomes "+", every other byte (those of 0x80
// and above included) "%XX" with upper-case hexadecimal digits.
std::string FormEncode(const std::string& value);

}  // namespace tarvex
