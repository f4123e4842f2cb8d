/*
 * Feeds byte strings to the decoder and checks which inputs come out, in which order. Most cases
 * go through a helper that runs a fresh decoder to its end and flattens the result to a list of
 * integers. The tests on timing and mouse reports drive a decoder directly, since they look at
 * what is held between feeds or at fields the integers leave out.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// The key codes of the key reader: plain characters, scan code + 128.
std::vector<int> Decode(std::string_view bytes) {
  // Expire follows the bytes at once, so a trailing lone ESC or unfinished sequence is settled as
  // if the wait had passed. Tests of the waiting itself cannot use this helper.
  KeyDecoder d;
  d.Feed(bytes);
  d.Expire();
  std::vector<int> codes;
  DecodedInput in;
  while (d.Next(in)) {
    // Extended keys have ch 0 and become scan + 128, computed as int so that 132 gives 260 without
    // wrapping. A refused character becomes -1, and mouse events leave no trace in the list.
    if (in.kind == DecodedInput::Kind::Key)
      codes.push_back(in.key.ch ? in.key.ch : in.key.scan + 128);
    if (in.kind == DecodedInput::Kind::Unstorable) codes.push_back(-1);
  }
  return codes;
}

// The text is printed when a case fails, as the escape bytes would be hard to read in the output.
struct Case {
  const char* bytes;
  int code;
  const char* what;
};

// Comparing with a list of one element also proves that no stray second key comes out, such as an
// Esc before a sequence that was not recognised.
TEST(KeyDecoder, EveryFormOfEachKey) {
  // Expected codes are scan + 128: F1 is 59 + 128 = 187, Shift+F10 is 93 + 128 = 221. Characters
  // above 127 share that range, so 142 stands for both Alt+Backspace (14 + 128) and the letter Ä;
  // this table cannot tell such pairs apart. The literal for Alt+A is split in two because a hex
  // escape would take the letter a as a further digit.
  const Case cases[] = {
      {"\r", 13, "Enter"}, {"\n", 10, "Ctrl+Enter"}, {"\t", 9, "Tab"},
      {"\x7f", 8, "Backspace as DEL"}, {"\x08", 8, "Backspace as BS"},
      {"\x01", 1, "Ctrl+A"}, {"\x1a", 26, "Ctrl+Z"}, {"\x03", 3, "Ctrl+C"},
      {"\x1f", 31, "Ctrl+minus"},
      // F1-F4: SS3 (xterm, tmux), CSI n~ (rxvt, vt220), Linux console
      {"\x1bOP", 187, "F1 ss3"}, {"\x1b[11~", 187, "F1 rxvt"}, {"\x1b[[A", 187, "F1 linux"},
      {"\x1bOQ", 188, "F2 ss3"}, {"\x1b[[B", 188, "F2 linux"},
      {"\x1bOR", 189, "F3"}, {"\x1bOS", 190, "F4"}, {"\x1b[[D", 190, "F4 linux"},
      {"\x1b[15~", 191, "F5"}, {"\x1b[[E", 191, "F5 linux"},
      {"\x1b[17~", 192, "F6"}, {"\x1b[18~", 193, "F7"}, {"\x1b[19~", 194, "F8"},
      {"\x1b[20~", 195, "F9"}, {"\x1b[21~", 196, "F10"},
      {"\x1b[21;2~", 221, "Shift+F10 xterm"}, {"\x1b[34~", 221, "Shift+F10 rxvt/linux"},
      {"\x1b[34$", 221, "Shift+F10 rxvt $"},
      {"\x1b[15;5~", 226, "Ctrl+F5 xterm"}, {"\x1b[15^", 226, "Ctrl+F5 rxvt"},
      {"\x1b[17;5~", 227, "Ctrl+F6 xterm"}, {"\x1b[17^", 227, "Ctrl+F6 rxvt"},
      {"\x1b[1;2P", 212, "Shift+F1 xterm"},
      // cursor block
      {"\x1b[H", 199, "Home xterm"}, {"\x1bOH", 199, "Home ss3"}, {"\x1b[1~", 199, "Home tmux"},
      {"\x1b[7~", 199, "Home rxvt"},
      {"\x1b[A", 200, "Up"}, {"\x1bOA", 200, "Up ss3"},
      {"\x1b[5~", 201, "PgUp"}, {"\x1b[D", 203, "Left"}, {"\x1bOD", 203, "Left ss3"},
      {"\x1b[C", 205, "Right"}, {"\x1b[F", 207, "End xterm"}, {"\x1b[4~", 207, "End tmux"},
      {"\x1b[8~", 207, "End rxvt"}, {"\x1bOF", 207, "End ss3"},
      {"\x1b[B", 208, "Down"}, {"\x1b[6~", 209, "PgDn"}, {"\x1b[2~", 210, "Ins"},
      {"\x1b[3~", 211, "Del"},
      {"\x1b[1;5D", 243, "Ctrl+Left xterm"}, {"\x1bOd", 243, "Ctrl+Left rxvt"},
      {"\x1b[5D", 243, "Ctrl+Left old xterm"},
      {"\x1b[1;5C", 244, "Ctrl+Right"}, {"\x1bOc", 244, "Ctrl+Right rxvt"},
      {"\x1b[1;5F", 245, "Ctrl+End"}, {"\x1b[4;5~", 245, "Ctrl+End tmux"},
      {"\x1b[8^", 245, "Ctrl+End rxvt"},
      {"\x1b[6;5~", 246, "Ctrl+PgDn"}, {"\x1b[6^", 246, "Ctrl+PgDn rxvt"},
      {"\x1b[1;5H", 247, "Ctrl+Home"}, {"\x1b[7^", 247, "Ctrl+Home rxvt"},
      {"\x1b[5;5~", 260, "Ctrl+PgUp (scan 132; the reader makes it 254)"},
      {"\x1b[Z", 143, "Shift+Tab"},
      // Alt+letter: ESC + letter, either case
      {"\x1bx", 173, "Alt+X"}, {"\x1bX", 173, "Alt+X upper"}, {"\x1bq", 144, "Alt+Q"},
      {"\x1bp", 153, "Alt+P"}, {"\x1b" "a", 158, "Alt+A"}, {"\x1bl", 166, "Alt+L"},
      {"\x1bz", 172, "Alt+Z"}, {"\x1bm", 178, "Alt+M"},
      // Alt+Backspace: ESC + the Backspace byte (DEL from xterm and tmux, BS elsewhere)
      {"\x1b\x7f", 142, "Alt+Backspace as DEL"}, {"\x1b\x08", 142, "Alt+Backspace as BS"},
      // keypad in application mode
      {"\x1bOM", 13, "keypad Enter"}, {"\x1bOk", '+', "keypad +"},
      // code page 437 letters typed as UTF-8
      {"ä", 132, "ä"}, {"ö", 148, "ö"}, {"ü", 129, "ü"}, {"Ä", 142, "Ä"},
      {"Ö", 153, "Ö"}, {"Ü", 154, "Ü"}, {"ß", 225, "ß"}, {"é", 130, "é"}, {"§", 21, "§"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), std::vector<int>{c.code}) << c.what;
  }
}

// An unknown sequence has to vanish whole; if only its ESC were dropped, the rest would show up as
// typed characters.
TEST(KeyDecoder, DroppedAndUnknownInputGivesNothing) {
  const char* nothing[] = {
      "\x1b[99~",  // unknown key number
      "\x1b[1;5X", // unknown final
      "\xff",      // no UTF-8
  };
  for (const char* bytes : nothing) EXPECT_TRUE(Decode(bytes).empty()) << bytes;
  // The explicit length is needed: a view made from the bare literal would end at the NUL and feed
  // no byte at all.
  EXPECT_TRUE(Decode(std::string_view("\0", 1)).empty());
}

// The guillemets with codes 174 and 175 show that code page 437 is asked before the plain forms
// are tried.
TEST(KeyDecoder, TypographicCharactersArriveAsTheirPlainFormOthersAreRefused) {
  const Case cases[] = {
      {"„", '"', "low double quote"}, {"“", '"', "left double quote"}, {"”", '"', "right double quote"},
      {"‚", '\'', "low single quote"}, {"‘", '\'', "left single quote"}, {"’", '\'', "apostrophe"},
      {"–", '-', "en dash"},          {"—", '-', "em dash"},             {"−", '-', "minus sign"},
      {"«", 174, "guillemet, in code page 437"}, {"»", 175, "guillemet, in code page 437"},
      {"€", -1, "euro sign: refused"}, {"😀", -1, "emoji: refused"},     {"ł", -1, "l with stroke: refused"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), std::vector<int>{c.code}) << c.what;
  // A mixed line checks that the refused euro sign keeps its place between the blank and the 1.
  EXPECT_EQ(Decode("„Bär“ – €1"), (std::vector<int>{'"', 'B', 132, 'r', '"', ' ', '-', ' ', -1, '1'}));
}

TEST(KeyDecoder, F11AndF12ComeAsScanCodesTheReaderDrops) {
  // Scan codes of 128 or more: the key reader ignores them.
  EXPECT_EQ(Decode("\x1b[23~"), std::vector<int>{133 + 128});
  // The sum is 262, more than a byte holds, which is why the helper works with int.
  EXPECT_EQ(Decode("\x1b[24~"), std::vector<int>{134 + 128});
}

TEST(KeyDecoder, LoneEscOnlyAfterTheTimeout) {
  KeyDecoder d;
  DecodedInput in;
  // A single ESC must stay held and give nothing until Expire, since more bytes may follow.
  d.Feed("\x1b");
  EXPECT_TRUE(d.Holding());
  EXPECT_FALSE(d.Next(in));
  d.Expire();
  ASSERT_TRUE(d.Next(in));
  EXPECT_EQ(in.key.ch, 27);
  // A sequence split across two reads is one key.
  d.Feed("\x1b[1;");
  EXPECT_FALSE(d.Next(in));
  // The held start survives between the feeds; 5 then becomes the second parameter, Ctrl, and D is
  // Left, giving scan code 115.
  d.Feed("5D");
  ASSERT_TRUE(d.Next(in));
  EXPECT_EQ(in.key.scan, 115);
  // UTF-8 split across reads.
  d.Feed("\xc3");
  EXPECT_FALSE(d.Next(in));
  // 0xC3 announces two bytes, so the decoder waits; 0xA4 completes the letter ä, code 132 in code
  // page 437.
  d.Feed("\xa4");
  ASSERT_TRUE(d.Next(in));
  EXPECT_EQ(in.key.ch, 132);
}

TEST(KeyDecoder, KeysTypedQuicklyStayApart) {
  // The final letter closes a sequence, so the b right after F1 is a key of its own.
  EXPECT_EQ(Decode("a\x1bOPb\x1b[6~\r"), (std::vector<int>{'a', 187, 'b', 209, 13}));
  // Esc Esc is two Esc keys; Esc followed by a blank is Esc and the blank.
  EXPECT_EQ(Decode("\x1b\x1b"), (std::vector<int>{27, 27}));
  // A blank has no Alt code, so the ESC is given back as a key and the blank is read again by
  // itself.
  EXPECT_EQ(Decode("\x1b "), (std::vector<int>{27, ' '}));
  // Esc and "[" typed with no key behind them.
  EXPECT_EQ(Decode("\x1b["), (std::vector<int>{27, '['}));
}

// 300 characters are far more than the 32-byte buffer holds but fewer than the 4096 inputs the
// queue keeps. Each plain byte is consumed as soon as it arrives, so the buffer never fills.
TEST(KeyDecoder, PastedTextLosesNoKey) {
  std::string pasted;
  for (int i = 0; i < 300; ++i) pasted += static_cast<char>('a' + i % 26);
  std::vector<int> codes = Decode(pasted);
  ASSERT_EQ(codes.size(), pasted.size());
  // The last index is 299, and 299 % 26 is 13, so the text ends in n; losing the tail would show
  // here.
  EXPECT_EQ(codes.back(), pasted.back());
}

TEST(KeyDecoder, MouseReports) {
  KeyDecoder d;
  DecodedInput in;
  // Six reports make five events: left press and release, right press, wheel up, wheel down. The
  // last has bit 32 set, which means motion.
  d.Feed("\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<2;3;4M\x1b[<64;1;1M\x1b[<65;1;1M\x1b[<32;5;5M");
  ASSERT_TRUE(d.Next(in));
  EXPECT_EQ(in.kind, DecodedInput::Kind::MouseDown);
  EXPECT_EQ(in.button, MouseButton::Left);
  EXPECT_EQ(in.col, 10);
  EXPECT_EQ(in.row, 5);
  ASSERT_TRUE(d.Next(in));
  EXPECT_EQ(in.kind, DecodedInput::Kind::MouseUp);
  ASSERT_TRUE(d.Next(in));
  EXPECT_EQ(in.kind, DecodedInput::Kind::MouseDown);
  EXPECT_EQ(in.button, MouseButton::Right);
  ASSERT_TRUE(d.Next(in));
  EXPECT_EQ(in.wheel, Wheel::Up);
  ASSERT_TRUE(d.Next(in));
  EXPECT_EQ(in.wheel, Wheel::Down);
  EXPECT_FALSE(d.Next(in));  // motion is no event
  // X10 form: ESC [ M, button + 32, column + 32, row + 32.
  d.Feed("\x1b[M +%");
  // The bytes blank, plus and percent are 32, 43 and 37; less 32 they are button 0 (left), column
  // 11 and row 5.
  ASSERT_TRUE(d.Next(in));
  EXPECT_EQ(in.kind, DecodedInput::Kind::MouseDown);
  EXPECT_EQ(in.col, 11);
  EXPECT_EQ(in.row, 5);
}

}  // namespace
}  // namespace platform
