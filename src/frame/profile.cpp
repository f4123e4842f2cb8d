/*
 * Turns the user's settings into text lines and back, and keeps them in a file that is read and
 * replaced as a whole. Reading finds the file's place, loads it, splits it into lines and looks in
 * each for known keys; writing builds the lines, makes the folder and hands over the finished
 * text. The two key tables serve both directions, so a colour or switch added there is read and
 * written alike.
 */
#include "frame/profile.h"

#include <cstdio>

#include "platform/config_directory.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "ui/text_helpers.h"

namespace shell {
namespace {

constexpr std::size_t kMaxLine = 255;

std::string Trim(std::string_view s) {
  auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

std::string TrimRight(std::string_view s) {
  auto e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// Text from the n-th character after the key's start (1 = the key's first).
std::string_view From(std::string_view line, std::size_t keyPos, std::size_t n) {
  // A key of 10 characters has its value at n = 11: found at index 2, that gives 2 + 11 - 1 = 12.
  // An index past the end gives an empty text, where substr would throw.
  std::size_t at = keyPos + n - 1;
  return at >= line.size() ? std::string_view() : line.substr(at);
}

struct ByteKey {
  std::string_view key;
  std::uint8_t Profile::*field;
};
constexpr ByteKey kColourKeys[] = {
    {".BACKFORE:", &Profile::BackFore}, {".BACKBACK:", &Profile::BackBack},
    {".PULLFORE:", &Profile::PullFore}, {".PULLBACK:", &Profile::PullBack},
    {".FUSSFORE:", &Profile::FussFore}, {".FUSSBACK:", &Profile::FussBack},
    {".HELPFORE:", &Profile::HelpFore}, {".HELPBACK:", &Profile::HelpBack},
    {".MSGWFORE:", &Profile::MsgwFore}, {".MSGWBACK:", &Profile::MsgwBack},
};

// The clock key is written padded to 10 characters but looked for as its first 5, so ".UHR:1" and
// ".UHR:     1" both read as on once the blanks are trimmed.
struct SwitchKey {
  std::string_view key;  // as written, 10 characters
  std::string_view found;  // as looked for
  std::size_t valueFrom;
  bool Profile::*field;
};
constexpr SwitchKey kSwitchKeys[] = {
    {".UHR:     ", ".UHR:", 6, &Profile::ClockOn},
    {".SCHATTEN:", ".SCHATTEN:", 11, &Profile::ShadowOn},
    {".SCRNSAVE:", ".SCRNSAVE:", 11, &Profile::SaverEnabled},
    {".CLICK   :", ".CLICK   :", 11, &Profile::KeyClickOn},
    {".FLUSH   :", ".FLUSH   :", 11, &Profile::FlushAfterWrite},
};

}  // namespace

long LenientNumber(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ') s += c;
  return ui::LenientNumber(s);
}

void ParseProfileLines(const std::vector<std::string>& lines, Profile& p) {
  for (const std::string& raw : lines) {
    std::string_view line = std::string_view(raw).substr(0, std::min(raw.size(), kMaxLine));
    // Searched in the line as it stands, because the title keeps its case; the key itself must
    // then be in capitals. Leading blanks stay part of the title.
    if (auto at = line.find(".CARDKEY :"); at != std::string_view::npos) {
      p.StartCardTitle = TrimRight(From(line, at, 11)).substr(0, 71);
    }
    std::string upper = cp437::UpperCase(line);
    if (auto at = upper.find(".WORKFILE:"); at != std::string::npos) {
      std::string name = Trim(From(upper, at, 11)).substr(0, 8);
      // An empty value is accepted and clears the name. The cut to 8 characters comes first, so
      // the check sees what would be stored.
      if (name.empty() || platform::IsPlainBaseName(name))
        p.WorkFileName = name;
      else
        p.RefusedWorkFile = name;
    }
    if (auto at = upper.find(".DRUCKER :"); at != std::string::npos)
      p.PrinterDriverName = Trim(From(upper, at, 11)).substr(0, 8);
    // The whole line is converted, key included, since its letters and colon get deleted:
    // ".PULLBACK:7" gives 7. The cast keeps the low 8 bits, so 300 is stored as 44.
    for (const auto& k : kColourKeys)
      if (upper.find(k.key) != std::string::npos)
        p.*(k.field) = static_cast<std::uint8_t>(LenientNumber(upper));
    if (upper.find(".CARDSIZE:") != std::string::npos)
      p.CardSize = static_cast<std::uint16_t>(LenientNumber(upper));
    for (const auto& k : kSwitchKeys)
      if (auto at = upper.find(k.found); at != std::string::npos)
        p.*(k.field) = Trim(From(upper, at, k.valueFrom)) == "1";
  }
}

// Empty names leave no line, so reading back keeps what the reader's Profile held. The card title
// comes from the argument, not from StartCardTitle, and ParseProfileLines does not read the
// .BACKCHAR: line.
std::vector<std::string> ProfileLines(const Profile& p, std::string_view cardTitle) {
  std::vector<std::string> out;
  out.emplace_back("Zettelmeister 2.0 Profildatei");
  out.emplace_back();
  if (!p.WorkFileName.empty()) out.push_back(".WORKFILE:" + p.WorkFileName);
  if (!p.PrinterDriverName.empty()) out.push_back(".DRUCKER :" + p.PrinterDriverName);
  if (!cardTitle.empty()) out.push_back(".CARDKEY :" + std::string(cardTitle));
  out.push_back(".BACKCHAR:" + std::to_string(p.BackChar));
  for (const auto& k : kColourKeys) out.push_back(std::string(k.key) + std::to_string(p.*(k.field)));
  out.push_back(".CARDSIZE:" + std::to_string(p.CardSize));
  for (const auto& k : kSwitchKeys) out.push_back(std::string(k.key) + (p.*(k.field) ? "1" : "0"));
  return out;
}

std::string ProfileFileName(std::string_view baseName) {
  const std::string here = std::string(baseName) + ".PRO";
  if (platform::NameTaken(here)) return here;
  const std::string settings = platform::ConfigDirectory();
  return settings.empty() ? here : settings + here;
}

ProfileIo ReadProfileFile(std::string_view baseName, Profile& p) {
  std::string name = ProfileFileName(baseName);
  if (!platform::FileExists(name)) return ProfileIo::Missing;
  platform::FileHandle f;
  if (platform::OpenFileForReading(name, f) != 0) return ProfileIo::Failed;
  std::int64_t size = platform::FileSize(f);
  std::string text(static_cast<std::size_t>(size < 0 ? 0 : size), '\0');
  bool ok = size >= 0 && (size == 0 || platform::ReadAt(f, 0, text.data(), text.size()));
  // Closes the file even after a failed read. p is touched only later, so a failure leaves it as
  // it was.
  ok = platform::CloseFile(f) == 0 && ok;
  if (!ok) return ProfileIo::Failed;
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A last line without a line end still counts, and a line end at the close of the text adds no
  // empty line.
  while (start < text.size()) {
    auto nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  ParseProfileLines(lines, p);
  return ProfileIo::Ok;
}

ProfileIo WriteProfileFile(std::string_view baseName, const Profile& p, std::string_view cardTitle) {
  std::string text;
  for (const auto& line : ProfileLines(p, cardTitle)) text += line + "\r\n";
  const std::string name = ProfileFileName(baseName);
  if (const std::string folder = platform::DirectoryPart(name); !folder.empty() && platform::MakeDirectoryPath(folder) != 0)
    return ProfileIo::Failed;
  // A new file put in the old one's place: the profile is whole or as it
  // was, and a link at its name is replaced, not written through.
  const int rc = platform::WriteFileReplacing(name, text.data(), text.size());
  return rc == 0 ? ProfileIo::Ok : ProfileIo::Failed;
}

}  // namespace shell
