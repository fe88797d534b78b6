/*
 * Implements the shared form pieces: buttons, lists and fields made through Named, grids cut loose
 * from their data, window sizing, and the two save paths. TrySaveAll turns an exception from
 * SaveAll into a log entry plus one sentence for the user. SaveAllOrWarn and SaveAllBeforeClose
 * differ only in what they do with that sentence.
 */
#include "widgets/FormHelpers.h"

#include <QDialog>
#include <QHeaderView>
#include <QTableWidget>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <string>

#include "store/IoError.h"
#include "store/LogWriter.h"
#include "store/SaveFailure.h"
#include "widgets/CellGrid.h"
#include "widgets/DialogParts.h"
#include "widgets/ViewGrid.h"
#include "store/TermStore.h"
#include "store/Text.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"

namespace dersova {

QPushButton* NamedButton(QWidget* parent, const QString& text, const QString& objectName) {
  auto* b = Named<QPushButton>(parent, objectName, text);
  b->setAutoDefault(false);
  return b;
}

QTableWidget* MakeSelectList(QWidget* parent, const char* name, const QStringList& headers,
                             const std::vector<int>& widths) {
  auto* t = Named<QTableWidget>(parent, name);
  t->setColumnCount(static_cast<int>(headers.size()));
  t->setHorizontalHeaderLabels(headers);
  SetColumnWidths(t, widths);
  t->verticalHeader()->hide();
  t->verticalHeader()->setDefaultSectionSize(20);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}

void SetListRow(QTableWidget* t, int row, const std::vector<std::string>& texts) {
  // setItem gives the table ownership of each new item and replaces any item already in that cell;
  // columns beyond texts are left untouched.
  for (int c = 0; c < static_cast<int>(texts.size()); ++c) t->setItem(row, c, new QTableWidgetItem(Q(texts[c])));
}

QLineEdit* ReadOnlyField(QWidget* parent, const QString& objectName, int width) {
  auto* e = Named<QLineEdit>(parent, objectName);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setFixedWidth(width);
  return e;
}

void ReleaseGrids(QWidget* form) {
  // ViewGrids get a null view and store and no columns; CellGrids get zero size and null cell
  // functions, so their Cell and Content return empty cells from then on.
  for (ViewGrid* g : form->findChildren<ViewGrid*>()) g->SetView(nullptr, nullptr, 0);
  for (CellGrid* g : form->findChildren<CellGrid*>()) {
    // Both setters are cleared because a grid's model may hold either kind of cell function.
    g->Model()->Set(0, 0, 0, nullptr);
    g->Model()->SetContent(0, 0, nullptr);
  }
}

void SayNotReady() { ShowWarning(kNotReadyText); }

void RunOrSayNotReady(const std::function<void()>& action) {
  if (action)
    action();
  else
    SayNotReady();
}

void FitLargeWindow(QWidget* w, QSize preferred, QSize minimum) {
  // The same size on every screen (and in tests); a smaller screen can still shrink or
  // maximize the window.
  const QSize size = preferred.expandedTo(minimum).boundedTo(kSmallScreenClient);
  // The minimum is also cut to the opening size, so a minimum such as 1400×700 becomes 1350×690
  // and never exceeds it.
  w->setMinimumSize(minimum.boundedTo(size));
  w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  w->setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  if (auto* d = qobject_cast<QDialog*>(w)) d->setSizeGripEnabled(true);
  w->resize(size);
}

namespace {
// The save's error text, logged; empty when it succeeded.
std::string TrySaveAll(TIOObj& io) {
  try {
    io.SaveAll();
    return {};
  } catch (const std::exception& ex) {
    // The system's text and the whole path go to the log; the user reads one sentence.
    WriteLog("TIOObj", "SaveAll", std::string("Kayıt yapılamadı: ") + ex.what());
    return SaveFailureMessage(ex, io.TermFolder);
  }
}
}  // namespace

bool SaveAllOrWarn(TIOObj& io) {
  const std::string err = TrySaveAll(io);
  if (!err.empty()) ShowWarning(err);
  return err.empty();
}

bool SaveAllBeforeClose(TIOObj& io) {
  const std::string err = TrySaveAll(io);
  // A true answer from AskWarning returns false and keeps the dialog open; a false one lets it
  // close without the edits.
  return err.empty() || !AskWarning(err + kSaveFailedKeepOpenText);
}

void ShowSearchBox(QLineEdit* box, QWidget* grid, const QString& first) {
  const QRect r = grid->geometry();
  // geometry is in the parent's coordinates, so the box lines up only when it shares the grid's
  // parent; the offsets put it just below the grid's header row.
  box->setGeometry(r.left() + 4, r.top() + 28, 220, 24);
  box->show();
  box->raise();
  box->setFocus();
  box->setText(Q(TurkishUpper(S(first))));
  box->setCursorPosition(static_cast<int>(box->text().size()));
  // setText does not emit textEdited, so it is emitted by hand; this way the search runs on the
  // first character, with the cursor already at the end.
  emit box->textEdited(box->text());
}

}  // namespace dersova
