// Writes the sample drivers into the directory given (data/ of the source
// tree): make_sample_drivers DIR
#include <cstdio>
#include <fstream>
#include <string>

#include "print/driver_file.h"
#include "print/sample_drivers.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_drivers DIR\n");
    return 2;
  }
  for (const print::PrinterDriver& d : print::SampleDrivers()) {
    const std::string path = std::string(argv[1]) + "/" + print::DriverFileName(d.name);
    std::ofstream out(path, std::ios::binary);
    out << print::PackDriver(d);
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
