// Card text (code page 437) in and out of UTF-8 files.
//
// Outside the program every byte of a card is one character: the bytes 1-31
// and 127 are written as the symbols a PC shows for them (so a line feed
// inside a card never looks like a line end), 0 stays 0.  Reading maps each
// character back; a character code page 437 has no byte for becomes "?" and
// is counted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class MappedFile;
}

enum class TextEncoding { Cp437, Utf8 };

// True when the bytes are valid UTF-8 and hold at least one character of
// more than one byte (plain ASCII reads the same either way, and counts as
// code page 437).
bool LooksLikeUtf8(std::string_view bytes);

// The same question in parts: bytes split anywhere before a byte below
// 0x80 are judged part by part, and the verdicts joined.
enum class Utf8Verdict { Ascii, Utf8, NotUtf8 };
Utf8Verdict JudgeUtf8(std::string_view bytes);
Utf8Verdict JoinUtf8(Utf8Verdict a, Utf8Verdict b);
// The verdict on a whole mapped file (up to its first Ctrl+Z with
// endAtCtrlZ), judged a part at a time so a large file does not stay in
// memory.
Utf8Verdict JudgeMappedFile(const platform::MappedFile& file, bool endAtCtrlZ);

// Text in Windows-1252 (the "ANSI" code page spreadsheets on Windows save
// CSV files in) as UTF-8; the five bytes it leaves undefined become U+FFFD.
std::string Windows1252ToUtf8(std::string_view text);

std::string CardTextToUtf8(std::string_view cp437Text);
// unmapped counts the characters that became "?".
std::string CardTextFromUtf8(std::string_view utf8Text, std::int64_t& unmapped);

// The line that reports characters replaced by "?", or "" for none.
std::string UnmappedCharactersText(std::int64_t unmapped);
