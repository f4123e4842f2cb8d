/*
 * Checks the CSV writer, the reader and the choice of separator against literal bytes. Most tests
 * walk a table of cases, and reader results are compared as records with the line each begins on,
 * so a slip in line counting fails just like a wrong field. The failing case's description or
 * bytes are added to the message.
 */
#include "tools/common/csv_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

struct Record {
  std::int64_t line;
  Fields fields;
  bool operator==(const Record&) const = default;
};

// Collects records until Next returns false. The open quote's line is asked for only after that,
// since the reader learns of it when the input runs out.
std::vector<Record> ReadAll(std::string_view bytes, char separator, std::int64_t* openQuote = nullptr) {
  CsvReader reader(bytes, separator);
  std::vector<Record> records;
  Fields f;
  while (reader.Next(f)) records.push_back({reader.Line(), f});
  if (openQuote) *openQuote = reader.OpenQuoteLine();
  return records;
}

TEST(CsvFileTest, RecordsQuoteOnlyWhatNeedsIt) {
  EXPECT_EQ(CsvRecord({"a", "", "b c"}), "a,,b c\r\n");
  // The field "x" with its quotes comes out with three on each side: one encloses the field and
  // the other two are the inner quote doubled.
  EXPECT_EQ(CsvRecord({"a,b", "\"x\"", "1\n2"}), "\"a,b\",\"\"\"x\"\"\",\"1\n2\"\r\n");
  // With another separator it is the one that needs quotes, not the comma.
  EXPECT_EQ(CsvRecord(Fields{"Meier, Klaus", "*", "a;b"}, ';'), "Meier, Klaus;*;\"a;b\"\r\n");
  EXPECT_EQ(CsvRecord(Fields{"a\tb", "c"}, '\t'), "\"a\tb\"\tc\r\n");
}

TEST(CsvFileTest, ReaderTakesWhatSpreadsheetsWrite) {
  struct Case {
    const char* what;
    std::string bytes;
    char separator;
    std::vector<Record> records;
  } cases[] = {
      {"byte order mark, quotes doubled, CR LF inside a field, an empty line",
       "\xEF\xBB\xBFh1,h2\r\n\"a\"\"b\",\"x\r\ny\",z\n\nlast,x", ',',
       {{1, {"h1", "h2"}}, {2, {"a\"b", "x\ny", "z"}}, {5, {"last", "x"}}}},
      {"semicolons: the comma is text", "Meier, Klaus;*;\"Ring 4\r\nMünchen\"\r\nB;;\r\n", ';',
       {{1, {"Meier, Klaus", "*", "Ring 4\nMünchen"}}, {3, {"B", "", ""}}}},
      {"tabs", "a\tb, c\t\"d\te\"\n", '\t', {{1, {"a", "b, c", "d\te"}}}},
      {"a quote inside a field is text", "12\" Platte,x\"y,\"z\"w\n", ',', {{1, {"12\" Platte", "x\"y", "zw"}}}},
      {"old Mac line ends", "a,b\rc,d", ',', {{1, {"a", "b"}}, {2, {"c", "d"}}}},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that the 0 expected below must have come from the reader.
    std::int64_t open = -1;
    EXPECT_EQ(ReadAll(c.bytes, c.separator, &open), c.records) << c.what;
    EXPECT_EQ(open, 0) << c.what;
  }
}

TEST(CsvFileTest, AQuoteNeverClosedIsFoundWithItsLine) {
  std::int64_t open = 0;
  const std::vector<Record> records = ReadAll("T,M,X\r\nA,,\"eins\r\nB,,zwei\r\nC,,drei\r\n", ',', &open);
  EXPECT_EQ(records, (std::vector<Record>{{1, {"T", "M", "X"}}}));  // the rest of the file is no record
  EXPECT_EQ(open, 2);
}

TEST(CsvFileTest, TheHeaderTellsTheSeparator) {
  // The case with a NUL in it passes its length, 24, because a plain literal would end at the NUL.
  // The NUL stays part of the field, which then differs from the header word.
  struct Case {
    std::string bytes;
    std::optional<char> separator;
  } cases[] = {
      {"Titel,Markierung,Text\r\nA,,", ','},
      {"\xEF\xBB\xBFTitel;Markierung;Text\r\n", ';'},
      {"TITEL\tmarkierung\tText\n", '\t'},
      {" title , Mark , TEXT \n", ','},
      {"\"Titel\";\"Markierung\";\"Text\"\r\n", ';'},
      {"\r\n\r\nTitel,Markierung,Text\r\n", ','},  // empty lines before it
      {"Titel,Markierung\r\n", std::nullopt},
      {"Titel,Markierung,Text,Ort\r\n", std::nullopt},
      {"Name;Kennz.;Inhalt\r\n", std::nullopt},
      {"Meier, Klaus;*;Ring 4\r\n", std::nullopt},
      {"", std::nullopt},
      {std::string("Titel\0,Markierung,Text\r\n", 24), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(HeaderSeparator(c.bytes), c.separator) << c.bytes;
  EXPECT_EQ(FirstRecordLine("\r\n\nTitel"), 3);
  EXPECT_EQ(FirstRecordLine("\xEF\xBB\xBFTitel"), 1);
}

TEST(CsvFileTest, AFirstRowTellsTheSeparatorByItsThreeFields) {
  struct Case {
    std::string bytes;
    char separator;
  } cases[] = {
      {"Meier, Klaus;*;Ring 4\r\n", ';'},
      {"Meier;Klaus,*,Ring 4\r\n", ','},
      {"a\tb\tc;d;e\n", '\t'},       // tab first when several give three
      {"a,b;c,d;e\n", ';'},          // semicolon before comma
      {"\"x;y\",*,\"Ring\r\n4\"\n", ','},  // quotes hide separators; a field open at the line's end counts
      {"a;b;c;d\n", ';'},            // none gives three: the one giving most
      {"nur ein Feld\n", ','},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstRowSeparator(c.bytes), c.separator) << c.bytes;
}

TEST(CsvFileTest, CardTextLeavesOutTrailingBlanksAndEmptyLines) {
  // The empty second line has content after it and is kept as a line feed; the last two have none
  // and vanish.
  const std::string lines[] = {"eins  ", "", "drei", "   ", ""};
  EXPECT_EQ(CsvText(lines, 5), "eins\n\ndrei");
  EXPECT_EQ(CsvText(lines + 3, 2), "");
}

}  // namespace
