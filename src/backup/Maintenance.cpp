/*
 * Empties the open term's teacher, month and holiday lists, then saves every term file.
 */
#include "backup/Maintenance.h"

namespace dersova {

void ClearTermData(TIOObj& io) {
  io.Teachers.Clear();
  io.Months.Clear();
  io.Holidays.Clear();
  io.SaveAll();
}

}  // namespace dersova
