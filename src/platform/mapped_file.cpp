/*
 * Maps a regular file whole and read-only and keeps its address and length for the callers. Open
 * drops any earlier view first, so one object can serve file after file. The length in size_ must
 * stay as mapped while data_ is set, since unmapping and both advice calls pass it on.
 */
#include "platform/mapped_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_io.h"

namespace platform {

int MappedFile::Open(std::string_view name) {
  Close();
  FileHandle f;
  if (int rc = OpenFileForReading(name, f); rc != 0) return rc;
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) {
    CloseFile(f);
    return 30;
  }
  if (!S_ISREG(st.st_mode)) {
    CloseFile(f);
    return 5;
  }
  size_ = static_cast<std::int64_t>(st.st_size);
  // mmap refuses a length of 0, so an empty file counts as open with a null data_.
  if (size_ > 0) {
    void* p = ::mmap(nullptr, static_cast<std::size_t>(size_), PROT_READ, MAP_PRIVATE, f.fd, 0);
    if (p == MAP_FAILED) {
      CloseFile(f);
      size_ = 0;
      return 30;
    }
    data_ = static_cast<const unsigned char*>(p);
  }
  CloseFile(f);  // the mapping keeps the file
  open_ = true;
  return 0;
}

void MappedFile::Close() {
  if (data_ != nullptr) ::munmap(const_cast<unsigned char*>(data_), static_cast<std::size_t>(size_));
  data_ = nullptr;
  size_ = 0;
  open_ = false;
}

void MappedFile::AdviseFewPages() const {
  if (data_ != nullptr) ::madvise(const_cast<unsigned char*>(data_), static_cast<std::size_t>(size_), MADV_RANDOM);
}

void MappedFile::DropResidentPages() const {
  if (data_ != nullptr)
    ::madvise(const_cast<unsigned char*>(data_), static_cast<std::size_t>(size_), MADV_DONTNEED);
}

}  // namespace platform
