// Read-only views of whole files, for passes that read a file from end to end
// or jump around in it (the set check, the restore) without one system call
// per record.
//
// The view shows the file as it was when it was mapped; it is never written.
// Pages the pass has touched stay resident until DropResidentPages, which a
// long pass calls now and then so its memory stays small (the pages remain in
// the system's file cache).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { Close(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the named file (program-built name, case-blind as in file_io.h).
  // DOS-style result code; an empty file maps to an empty view.  Counts as
  // an open (and a failed read) for FileFaults.
  int Open(std::string_view name);
  void Close();
  bool IsOpen() const { return open_; }

  const unsigned char* Data() const { return data_; }
  std::int64_t Size() const { return size_; }
  // Gives the touched pages back to the system (the view stays valid).
  void DropResidentPages() const;
  // For a look at a few pages here and there: the system reads only the
  // pages touched, not the ones around them.
  void AdviseFewPages() const;

 private:
  const unsigned char* data_ = nullptr;
  std::int64_t size_ = 0;
  bool open_ = false;
};

}  // namespace platform
