// Printer ports: one byte stream for the print destination that is open, and
// the status byte the print jobs watch (bit 32 paper out, bit 8 error or off
// line; 144 is a ready printer).
//
// Destinations 1 and 2 ("LPT1", "LPT2"):
//   - when the parallel-port device (/dev/lp0, /dev/lp1) exists and opens for
//     writing, bytes go straight to it and the status is the port driver's
//     status byte, whose bits mean the same;
//   - otherwise, when the spooler command "lp" is on PATH, the bytes of one
//     job are collected in a temporary file and handed to it by
//     EndPrinterJob: "lp -s -o raw [-dQUEUE] -- FILE", started directly (no
//     shell); LPT2 prints to the queue named by the environment variable
//     ZM_LPT2 when it is set, else to the default queue.  The status is 144
//     while collecting;
//   - with neither, nothing is written and the status is 8 (off line).
// Destinations 3 and 4: the named file, created empty when it is opened.
// The bytes go into a new file beside it (its name with the last character
// replaced by "$", created without following a link), which EndPrinterJob
// commits and puts in the named file's place (the directory committed too):
// the named file is always complete or as it was.  A later job starts its
// file beside from what the earlier ones wrote.  A symbolic link, or
// anything but a regular file, at the name is never written through: the
// open and the job's end refuse it (kPrinterFileRefused), and the output
// then stays in the file beside.  ClosePrinterOutput (also at a halt) puts
// what is written in place as the end of a job does.
//
// Every byte goes through the file service (WriteStream), so FileFaults makes
// writes fail on demand.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kPrinterReady = 144;
inline constexpr int kPrinterPaperOut = 32;
inline constexpr int kPrinterOffLine = 8;
// The result when a symbolic link or no regular file stands at the name of
// the output file.
inline constexpr int kPrinterFileRefused = -2;

enum class PrinterChannel { Closed, Device, Spooler, File, Nowhere };

// Where the ports lead; tests replace it.
struct PrinterPortConfig {
  std::string devices[2] = {"/dev/lp0", "/dev/lp1"};
  std::string spooler = "lp";  // looked up on PATH
  // When set, answers every status query instead of the device.
  std::function<int(int port)> status;
};
void SetPrinterPortConfig(const PrinterPortConfig& config);
const PrinterPortConfig& ThePrinterPortConfig();

// Closes what is open, then opens destination 1-4 (fileName names the file
// of 3 and 4).  DOS-style result code: a file that cannot be created gives
// its error (kPrinterFileRefused for a link at its name), the ports always
// 0 (Nowhere shows in the status).
int OpenPrinterOutput(int destination, std::string_view fileName);
// The name of the file beside the output file that collects its bytes.
std::string PrinterFileBeside(std::string_view fileName);
PrinterChannel CurrentPrinterChannel();
// All bytes written; false when any of them failed.
bool WritePrinterBytes(std::string_view bytes);
// Writes that failed since the output was opened or the last job ended.
int FailedPrinterWrites();
// Status byte of port 0 (LPT1) or 1 (LPT2).
int PrinterPortStatus(int port);
// The end of a print job: a spooled job goes to "lp" (0 when it took it); a
// file's bytes are put in its place (kPrinterFileRefused when a link has
// taken it meanwhile).  The ports have nothing to do.  DOS-style code.
int EndPrinterJob();
// Ends a job still collected or written, closes the channel.
void ClosePrinterOutput();

}  // namespace platform
