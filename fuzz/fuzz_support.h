// Helpers shared by the fuzz targets: the XML library set up once for the
// process, and a scratch folder of the process's own for targets that read
// files.
//
// Thread safety: called from the fuzzer's thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qel_fuzz {

// Initialises Xerces-C once; readers built on the client's DOM need it.
void init_xml();

// A folder made for this process under $TMPDIR (or /tmp), created on the first
// call. The fuzz script runs every target with a TMPDIR of its own.
const std::string& scratch_dir();

// Writes the bytes to the file, replacing it.
void write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size);

}  // namespace qel_fuzz
