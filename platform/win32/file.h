// An open file of the engine, in place of the system's file handles.
//
// A file is opened for reading (others may read it meanwhile) or created anew
// for writing (an existing file is emptied). Reads and writes name their
// offset, so several threads may use one file without a shared position.
// A failing call leaves its code as the last error (last_error.h).
//
// Thread safety: read_at and write_at may run on several threads at once;
// opening and closing belong to the owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class file {
 public:
  file() = default;
  ~file() { close(); }
  file(const file&) = delete;
  file& operator=(const file&) = delete;

  bool open_for_reading(const std::string& path);
  bool create_for_writing(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
  void close();

  // The size in bytes, -1 on failure.
  std::int64_t size() const;
  // Up to count bytes from offset: the count read, 0 at the end, -1 on failure.
  long read_at(void* buffer, std::size_t count, std::int64_t offset) const;
  // All count bytes at offset; false on failure (a full disk included).
  bool write_at(const void* bytes, std::size_t count, std::int64_t offset) const;
  // Cuts the file to no bytes.
  bool truncate() const;

 private:
  int fd_ = -1;
};

}  // namespace platform
