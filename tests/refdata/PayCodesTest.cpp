/*
 * Checks how a teacher's own codes override the KbsCode of each pay definition in the options, and
 * how the code grid is filled. A teacher is added to the fixture's term, then codes are set,
 * mass-assigned and cleared, with EffectiveCode read after each step. The final test reads entries
 * of KbsCodeLines.
 */
#include "TermFixture.h"
#include "refdata/PayCodes.h"
#include "refdata/Teachers.h"
#include "store/Codes.h"

namespace dersova {
namespace {

using PayCodesTest = test::TermFixture;

TEST_F(PayCodesTest, OwnCodesOverrideTheDefinitionsCodes) {
  const OptionRecord& o = io().Options;
  TeacherType& t = *io().Teachers.Find(AddTeacher(io().Teachers, "ALİ", ""));
  // The default options give definition 4 the code "101". The teacher inherits it while its own
  // entry is empty.
  ASSERT_EQ(o.PayDef(4).KbsCode.Get(), "101");
  EXPECT_EQ(EffectiveCode(t, o, 4), "101");

  SetTeacherCode(t, 4, "1107");  // four characters: the first three are kept
  // Own codes are stored at kb[f - 1], so definition 4 lands in kb[3].
  EXPECT_EQ(t.kb[3].Get(), "110");
  EXPECT_EQ(EffectiveCode(t, o, 4), "110");
  // An empty code removes the override, and the definition's code applies again.
  SetTeacherCode(t, 4, "");
  EXPECT_EQ(EffectiveCode(t, o, 4), "101");

  t.upl = 11;  // the paid lessons go to "Ders Dışı (Egzersiz)"
  SetTeacherCode(t, 14, "999");
  // SetMasterCodes turns every "101" into "110" except definition 4, and leaves the teacher's
  // other own codes, such as 14's "999", in place.
  SetMasterCodes(t, o);
  for (int f = 1; f <= kPayDefs; ++f) {
    const std::string own = o.PayDef(f).KbsCode.Get();
    std::string expected = own == "101" && f != 4 ? "110" : own;
    if (f == 14) expected = "999";  // entries of other codes stay
    EXPECT_EQ(EffectiveCode(t, o, f), expected) << f;
  }
  // Definition 4 keeps its code, and so does upl when its code is "101".
  t.upl = 15;
  // Clearing first means the checks below show only what SetMasterCodes does with upl 15.
  ClearTeacherCodes(t);
  SetMasterCodes(t, o);
  EXPECT_EQ(EffectiveCode(t, o, 4), "101");
  // With upl 15, definition 15 keeps "101" while its neighbour 16 becomes "110".
  EXPECT_EQ(EffectiveCode(t, o, 15), "101");
  EXPECT_EQ(EffectiveCode(t, o, 16), "110");

  ClearTeacherCodes(t);
  // With no own codes, every definition falls back to its options code.
  for (int f = 1; f <= kPayDefs; ++f) EXPECT_EQ(EffectiveCode(t, o, f), o.PayDef(f).KbsCode.Get()) << f;
}

TEST_F(PayCodesTest, GridListsNonTotalDefinitionsFromFourWithEffectiveCodes) {
  const int no = AddTeacher(io().Teachers, "ALİ", "");
  TeacherType& t = *io().Teachers.Find(no);
  SetTeacherCode(t, 5, "110");
  TViewObj v;
  // Row 0 is the header. Definitions 4..9 fill rows 1..6, and row 7 is 11 because total 10 is
  // skipped: 27 definitions minus 2 totals give 25 rows.
  FillPayCodeView(v, io().Options, no);
  // 4..30 without the totals 10 and 30.
  ASSERT_EQ(v.RowCount, 25);
  EXPECT_EQ(v.Rows[1], 4);
  EXPECT_EQ(v.Rows[7], 11);
  EXPECT_EQ(PayCodeCell(v, io(), 0, 3, false, false).text, "KBS Anlamı");
  // Column 0 shows the row number, not the definition number, in the definition's back colour.
  EXPECT_EQ(PayCodeCell(v, io(), 1, 0, false, false).text, "1");
  EXPECT_EQ(PayCodeCell(v, io(), 1, 0, false, false).back, io().Options.PayDef(4).BackColor);
  EXPECT_EQ(PayCodeCell(v, io(), 1, 2, false, false).text, "101");  // no own code: the definition's
  // Row 2 is definition 5, which shows its own "110". Column 3 gives that code's meaning, not the
  // definition's name.
  EXPECT_EQ(PayCodeCell(v, io(), 2, 2, false, false).text, "110");
  EXPECT_EQ(PayCodeCell(v, io(), 2, 3, false, false).text, "Ekders Yer. Geç. Gör. - Gündüz");
}

// Each line is a code followed by its name. Only the first, twelfth and last lines are checked.
TEST(KbsCodeLines, SeventeenLinesWithNames) {
  const auto& lines = KbsCodeLines();
  EXPECT_EQ(lines.front(), "101 Gündüz");
  EXPECT_EQ(lines[11], "113 Ekders Yer. Geç. Gör. - % 25 Gece");
  EXPECT_EQ(lines.back(), "119 Nöbet Ücreti");
}

}  // namespace
}  // namespace dersova
