/*
 * Shows the result of a month check as a tree: one bold row per group with the group's findings
 * beneath it, each row carrying a teacher, a day or week and its full text in item data roles.
 * Selecting a row shows that text in Detail; Enter, the go button or a double-click reads the
 * roles back and accepts the dialog when a teacher is set, after which the caller reads Teacher()
 * and Day(). The check itself runs under a wait cursor, both here and in MonthCheckAllowsWriting,
 * which asks the user only when the check finds something.
 */
#include "workspace/forms/MonthCheckForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "widgets/FormHelpers.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"

namespace dersova {

namespace {

// Data roles kept on column 0 of every item; all three sit at or above Qt::UserRole, so they never
// clash with Qt's own roles.
constexpr int kTeacherRole = Qt::UserRole;
constexpr int kDayRole = Qt::UserRole + 1;
constexpr int kTextRole = Qt::UserRole + 2;

// The whole school is checked: a wait cursor while it runs.
MonthCheck CheckWithWaitCursor(TIOObj& io, const ViewFilter* filter) {
  // The cursor is restored on the exception path too and the exception rethrown, so a failing
  // check never leaves the wait cursor stuck.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  MonthCheck c;
  try {
    c = CheckMonth(io, filter);
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  return c;
}

}  // namespace

TMonthCheckForm::TMonthCheckForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TMonthCheckForm");
  setWindowTitle("KONTROL");
  lbSummary = new QLabel(this);
  lbSummary->setObjectName("lbSummary");
  lbSummary->setWordWrap(true);
  Tree = new QTreeWidget(this);
  Tree->setObjectName("Tree");
  Tree->setColumnCount(3);
  Tree->setHeaderLabels({"Uyarı", "Hafta / Gün", "Açıklama"});
  Tree->setRootIsDecorated(true);
  Tree->setAlternatingRowColors(true);
  Tree->setTextElideMode(Qt::ElideRight);
  Tree->header()->setStretchLastSection(true);
  Tree->setColumnWidth(0, 260);
  Tree->setColumnWidth(1, 140);
  Detail = new QPlainTextEdit(this);
  Detail->setObjectName("Detail");
  Detail->setReadOnly(true);
  Detail->setFixedHeight(72);
  btnGo = NamedButton(this, "Öğretmene Git", "btnGo");
  btnGo->setDefault(true);  // Enter goes to the selected finding
  btnClose = NamedButton(this, "Kapat", "btnClose");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new QLabel("Çift tıklama öğretmene (ve gününe) gider.", this));
  buttons->addStretch();
  buttons->addWidget(btnGo);
  buttons->addWidget(btnClose);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lbSummary);
  v->addWidget(Tree, 1);
  v->addWidget(Detail);
  v->addLayout(buttons);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnGo, &QPushButton::clicked, this, [this] { GoTo(Tree->currentItem()); });
  connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { GoTo(item); });
  connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    Detail->setPlainText(item ? item->data(0, kTextRole).toString() : QString());
    btnGo->setEnabled(item != nullptr);
  });
  FitLargeWindow(this, {960, 560}, {640, 400});
}

bool TMonthCheckForm::Run(TIOObj& io, const ViewFilter& filter) {
  Fill(io, CheckWithWaitCursor(io, &filter));
  Tree->setFocus();
  return exec() == QDialog::Accepted;
}

void TMonthCheckForm::Fill(const TIOObj& io, const MonthCheck& c) {
  // Cleared on every fill so a run in which nothing is chosen cannot return the previous run's
  // teacher or day.
  teacher_ = day_ = 0;
  Tree->clear();
  Detail->clear();
  // An invalid check, with the month's dates outside the term, takes precedence over the finding
  // count in the summary.
  if (!c.valid) {
    lbSummary->setText("Puantaj ayının tarihleri dönem içinde değil: denetlenecek ay yok.");
  } else if (c.findings.empty()) {
    lbSummary->setText("Bu ayda uyarı yok.");
  } else {
    lbSummary->setText(Q("Bu ayda " + std::to_string(c.Count()) +
                         " uyarı var. Yazdırmadan önce her birine bakın: ne yanlış olduğu ve ne yapılacağı "
                         "açıklamasında yazar."));
  }
  for (const CheckGroup& g : CheckGroups(io, c)) {
    auto* top = new QTreeWidgetItem(Tree);
    top->setText(0, Q(g.title));
    QFont bold = top->font(0);
    bold.setBold(true);
    top->setFont(0, bold);
    // Group rows carry the group's teacher with day 0, so going from a group selects the teacher
    // alone.
    top->setData(0, kTeacherRole, g.teacher);
    top->setData(0, kDayRole, 0);
    QString all;
    for (int i : g.findings) {
      const CheckFinding& f = c.findings[static_cast<size_t>(i)];
      auto* item = new QTreeWidgetItem(top);
      item->setText(0, Q(CheckKindTitle(f.kind)));
      item->setText(1, Q(CheckWhenText(io, f)));
      item->setText(2, Q(f.text));
      item->setToolTip(2, Q(f.text));
      item->setData(0, kTeacherRole, f.teacher);
      // One role holds the day when the finding has one and its week otherwise, so Day() returns
      // whichever was stored here.
      item->setData(0, kDayRole, f.day ? f.day : f.week);
      item->setData(0, kTextRole, Q(f.text));
      // The group's Detail text joins each of its findings as "kind: text", one per line.
      all += (all.isEmpty() ? "" : "\n") + Q(CheckKindTitle(f.kind)) + ": " + Q(f.text);
    }
    top->setData(0, kTextRole, all);
    top->setFirstColumnSpanned(true);
  }
  Tree->expandAll();
  // The first group is made current so Detail and btnGo start filled.
  if (Tree->topLevelItemCount() > 0) Tree->setCurrentItem(Tree->topLevelItem(0));
  btnGo->setEnabled(Tree->currentItem() != nullptr);
}

void TMonthCheckForm::GoTo(QTreeWidgetItem* item) {
  if (!item) return;
  teacher_ = item->data(0, kTeacherRole).toInt();
  day_ = item->data(0, kDayRole).toInt();
  // A row with teacher 0 leaves the dialog open, though teacher_ and day_ keep what it held.
  if (teacher_) accept();
}

bool MonthCheckAllowsWriting(TIOObj& io, const ViewFilter* filter) {
  const MonthCheck c = CheckWithWaitCursor(io, filter);
  // No findings allow writing without asking; otherwise the user's answer decides.
  return c.findings.empty() || AskWarningCancelFirst(CheckQuestion(c));
}

}  // namespace dersova
