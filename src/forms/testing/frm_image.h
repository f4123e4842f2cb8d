// For tests: .FRM file images written out by hand, independent of the code
// that reads and writes them.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace forms::testing {

// 5130 bytes: the rows as typed (row number, text) in the text half, the
// same with every "&" a blank in the mask half, every other row 68 blanks,
// and the field entries (column, row, length) as given from offset 2070.
inline std::string FrmImage(const std::vector<std::pair<int, std::string>>& rows,
                            const std::vector<std::array<int, 3>>& fields) {
  constexpr std::size_t kRow = 69, kText = 1035, kFields = 2070;
  std::string image(5130, '\0');
  for (std::size_t r = 0; r < 15; ++r) {
    for (std::size_t half : {std::size_t{0}, kText}) {
      image[half + r * kRow] = 68;
      image.replace(half + r * kRow + 1, 68, 68, ' ');
    }
  }
  for (const auto& [r, text] : rows) {
    std::string mask = text;
    for (char& c : mask)
      if (c == '&') c = ' ';
    const std::size_t at = static_cast<std::size_t>(r - 1) * kRow + 1;
    image.replace(at, mask.size(), mask);
    image.replace(kText + at, text.size(), text);
  }
  std::size_t at = kFields;
  for (const auto& f : fields)
    for (int b : f) image[at++] = static_cast<char>(b);
  return image;
}

}  // namespace forms::testing
