#include "ui/line_diff.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace ui {
namespace {

// Each distinct line of both middles as a small number, so the table below
// compares numbers, not strings.
void NumberLines(std::span<const std::string> a, std::span<const std::string> b, std::vector<int>& ia,
                 std::vector<int>& ib) {
  std::unordered_map<std::string_view, int> ids;
  auto id = [&](const std::string& s) { return ids.try_emplace(s, static_cast<int>(ids.size())).first->second; };
  ia.reserve(a.size());
  ib.reserve(b.size());
  for (const std::string& s : a) ia.push_back(id(s));
  for (const std::string& s : b) ib.push_back(id(s));
}

// The middles after the common start and end: a longest common subsequence
// (the table holds, for every pair of positions, the length of the longest
// one of what follows them), walked from the top; every run between two
// kept lines is one change.
void DiffMiddle(std::span<const std::string> a, std::span<const std::string> b, int offsetA, int offsetB,
                std::vector<LineChange>& out) {
  const std::size_t n = a.size(), m = b.size();
  if (n == 0 || m == 0) {
    out.push_back({offsetA, static_cast<int>(n), offsetB, static_cast<int>(m)});
    return;
  }
  std::vector<int> ia, ib;
  NumberLines(a, b, ia, ib);
  const std::size_t w = m + 1;
  std::vector<std::uint16_t> lcs((n + 1) * w, 0);
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      lcs[i * w + j] = ia[i] == ib[j] ? static_cast<std::uint16_t>(lcs[(i + 1) * w + j + 1] + 1)
                                      : std::max(lcs[(i + 1) * w + j], lcs[i * w + j + 1]);
  std::size_t i = 0, j = 0, runA = 0, runB = 0;
  auto flush = [&] {
    if (i > runA || j > runB)
      out.push_back({offsetA + static_cast<int>(runA), static_cast<int>(i - runA), offsetB + static_cast<int>(runB),
                     static_cast<int>(j - runB)});
  };
  while (i < n && j < m) {
    if (ia[i] == ib[j]) {
      flush();
      runA = ++i;
      runB = ++j;
    } else if (lcs[(i + 1) * w + j] >= lcs[i * w + j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
  i = n;
  j = m;
  flush();
}

}  // namespace

std::vector<LineChange> DiffLines(std::span<const std::string> oldText, std::span<const std::string> newText) {
  std::size_t first = 0;
  while (first < oldText.size() && first < newText.size() && oldText[first] == newText[first]) ++first;
  std::size_t endOld = oldText.size(), endNew = newText.size();
  while (endOld > first && endNew > first && oldText[endOld - 1] == newText[endNew - 1]) {
    --endOld;
    --endNew;
  }
  std::vector<LineChange> out;
  if (first == endOld && first == endNew) return out;
  DiffMiddle(oldText.subspan(first, endOld - first), newText.subspan(first, endNew - first), static_cast<int>(first),
             static_cast<int>(first), out);
  return out;
}

}  // namespace ui
