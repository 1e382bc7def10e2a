/*
 * Sorts the rows first, so that duplicates and neighbours meet: 5, 2, 3, 3 and 12 with a rowCount
 * of 10 give the inclusive runs 2-3 and 5-5.
 */
#include "widgets/row_list_model.h"

#include <algorithm>

namespace tessaro::ui {

std::vector<RowRun> RowRuns(std::vector<int> rows, int rowCount) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<RowRun> runs;
  for (int r : rows) {
    if (r < 0 || r >= rowCount) continue;
    if (!runs.empty() && runs.back().last + 1 == r) {
      runs.back().last = r;
    } else {
      runs.push_back({r, r});
    }
  }
  return runs;
}

}  // namespace tessaro::ui
