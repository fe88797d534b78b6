/*
 * Tests the list-screen state objects for teachers and months against a real term on disk,
 * checking where the selected row lands after each command. Each command runs on the state object,
 * and the stored list is then read through io() to confirm the change. Rows count from 1, and row
 * 0 means no selection.
 */
#include "TermFixture.h"
#include "refdata/MonthListState.h"
#include "refdata/TeacherListState.h"

namespace dersova {
namespace {

using ListStateTest = test::TermFixture;

TEST_F(ListStateTest, TeacherSelectionFollowsCommands) {
  TeacherListState s(io());
  s.Open();
  EXPECT_EQ(s.SelectedRow(), 0);
  // An empty name is refused while the list is still empty.
  EXPECT_EQ(s.Save("", "FEN"), TeacherListState::SaveResult::Refused);
  for (const char* n : {"DERYA", "ALİ", "CEM", "BURAK"})
    ASSERT_EQ(s.Save(n, "FEN"), TeacherListState::SaveResult::Added);
  EXPECT_EQ(s.Save("CEM", ""), TeacherListState::SaveResult::Refused);
  // After the four additions the selection is on row 1, not on the newest row.
  EXPECT_EQ(s.SelectedRow(), 1);
  EXPECT_EQ(s.View().RowCount, 4);

  // Rows follow the order of addition, so row 3 is CEM. Moving it up takes the selection with it
  // to row 2, as the stored name shows.
  s.SelectRow(3);  // CEM
  EXPECT_TRUE(s.MoveUp());
  EXPECT_EQ(s.SelectedRow(), 2);
  EXPECT_EQ(io().Teachers.Find(s.TeacherNo())->Name.Get(), "CEM");
  // A name prefix selects the first match, BURAK on the last row, so MoveDown then has nowhere to
  // go. A failed search leaves the selection where it was.
  EXPECT_TRUE(s.Search("BUR"));
  EXPECT_EQ(s.SelectedRow(), 4);
  EXPECT_FALSE(s.MoveDown());
  EXPECT_FALSE(s.Search("ZEHRA"));
  EXPECT_EQ(s.SelectedRow(), 4);

  s.DeleteSelected();  // the last row: the new last row is selected
  EXPECT_EQ(s.SelectedRow(), 3);
  // Only the row number of the selection is checked after sorting, not which teacher now sits on
  // it.
  s.SortAZ();
  EXPECT_EQ(io().Teachers[0].Name.Get(), "ALİ");
  EXPECT_EQ(s.SelectedRow(), 3);

  while (s.Count() > 0) s.DeleteSelected();
  // Deleting until the list is empty leaves row 0, teacher number 0 and every selection button
  // off.
  EXPECT_EQ(s.SelectedRow(), 0);
  EXPECT_EQ(s.TeacherNo(), 0);
  const auto b = s.Buttons("");
  EXPECT_FALSE(b.edit || b.remove || b.up || b.down);
}

TEST_F(ListStateTest, MonthSelectionAfterDelete) {
  MonthListState s(io());
  s.Refresh();
  EXPECT_EQ(s.Save("EYLÜL", "09.09.2024", "30.09.2024"), MonthListState::SaveResult::Added);
  // Refused because 31.09.2024 is no calendar date.
  EXPECT_EQ(s.Save("EKİM", "01.10.2024", "31.09.2024"), MonthListState::SaveResult::Refused);
  EXPECT_EQ(s.Save("EKİM", "01.10.2024", "31.10.2024"), MonthListState::SaveResult::Added);
  EXPECT_EQ(s.Save("KASIM", "01.11.2024", "30.11.2024"), MonthListState::SaveResult::Added);
  // Deleting the middle of three rows keeps row 2 selected, now holding KASIM. Deleting the last
  // row then steps back to row 1, and the final delete leaves row 0.
  s.SelectRow(2);
  s.DeleteSelected();
  EXPECT_EQ(s.SelectedRow(), 2);
  EXPECT_EQ(io().Months.Find(s.MonthNo())->Name.Get(), "KASIM");
  s.DeleteSelected();
  EXPECT_EQ(s.SelectedRow(), 1);
  s.DeleteSelected();
  EXPECT_EQ(s.SelectedRow(), 0);
  EXPECT_FALSE(s.Buttons("", "", "").remove);
}

}  // namespace
}  // namespace dersova
