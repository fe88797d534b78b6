#pragma once
// Selection rules shared by the list forms: grid rows are 1-based, row 0 is the header.
namespace dersova {

// Row to select after a delete: the same row number, or the new last row when
// that one is gone; 0 when the list became empty.
inline int RowAfterDelete(int row, int newCount) {
  if (newCount <= 0) return 0;
  if (row < 1) return 1;
  return row > newCount ? newCount : row;
}

}  // namespace dersova
