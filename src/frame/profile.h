// The profile: the user's settings, kept in the text file ZMKARTEI.PRO.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct Profile {
  std::string WorkFileName = "ZMKARTEI";
  std::string PrinterDriverName;
  std::string StartCardTitle;
  std::uint8_t BackChar = 176;
  std::uint8_t BackFore = 9, BackBack = 1;
  std::uint8_t PullFore = 0, PullBack = 7;
  std::uint8_t FussFore = 0, FussBack = 7;
  std::uint8_t HelpFore = 15, HelpBack = 3;
  std::uint8_t MsgwFore = 15, MsgwBack = 3;
  std::uint16_t CardSize = 24;
  bool ClockOn = false;
  bool ShadowOn = true;
  bool SaverEnabled = true;
  bool KeyClickOn = false;
  bool FlushAfterWrite = false;
  // A ".WORKFILE:" value that is no plain base name (a directory part, "..",
  // characters a DOS name cannot hold); WorkFileName kept what it held.
  std::string RefusedWorkFile;
};

inline constexpr std::string_view kProfileBaseName = "ZMKARTEI";

// Applies the settings found in the profile lines to p (lines without a
// known key are ignored).
void ParseProfileLines(const std::vector<std::string>& lines, Profile& p);
// The file's lines in their order; cardTitle is the title of the current card.
std::vector<std::string> ProfileLines(const Profile& p, std::string_view cardTitle);

// Number conversion of the profile: every blank removed, then characters at
// which a decimal conversion fails are deleted until it succeeds; "" gives 0.
long LenientNumber(std::string_view text);

// Where baseName + ".PRO" is read and written: in the current directory
// when a file of that name is there, otherwise in the user's settings
// directory (platform::ConfigDirectory: $XDG_CONFIG_HOME/zettelmeister/,
// ~/.config/zettelmeister/), which writing creates; in the current directory
// when there is none.
std::string ProfileFileName(std::string_view baseName);

enum class ProfileIo { Ok, Missing, Failed };
// Reads the profile of ProfileFileName into p; Missing keeps p as it is.
ProfileIo ReadProfileFile(std::string_view baseName, Profile& p);
ProfileIo WriteProfileFile(std::string_view baseName, const Profile& p, std::string_view cardTitle);

}  // namespace shell
