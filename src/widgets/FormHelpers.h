#pragma once
// Small pieces many forms build alike.
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace dersova {

class TIOObj;

// A push button that Enter does not press unless a form makes it the default.
QPushButton* NamedButton(QWidget* parent, const QString& text, const QString& objectName);
// A read-only list of whole-row selection, one row at a time, with the given column
// headers and widths; the last column takes the rest of the width.
QTableWidget* MakeSelectList(QWidget* parent, const char* objectName, const QStringList& headers,
                             const std::vector<int>& widths);
// Fills the row's cells with the texts, column by column.
void SetListRow(QTableWidget* t, int row, const std::vector<std::string>& texts);
// A read-only field the focus skips.
QLineEdit* ReadOnlyField(QWidget* parent, const QString& objectName, int width);
// The largest client area a window may take: a 1366×768 screen less a taskbar and the
// window's title bar and borders.
inline constexpr QSize kSmallScreenClient{1350, 690};
// A large window: resizable down to `minimum`, opened at `preferred` cut to what a small
// screen holds; its grids take whatever space it gets.
void FitLargeWindow(QWidget* w, QSize preferred, QSize minimum);
// Cuts every grid of a form loose from the data it reads. A form whose members hold
// that data (a view, a list state) calls it first in its destructor: Qt destroys the
// child widgets only after the members, and hiding them on the way reads cells.
void ReleaseGrids(QWidget* form);
// What a tile or button says while the window behind it is not built yet, so a click
// never goes unanswered. Connect the real window in its place.
inline constexpr const char* kNotReadyText = "Bu bölüm henüz hazır değil.";
void SayNotReady();
// Runs the action when one is connected, else SayNotReady.
void RunOrSayNotReady(const std::function<void()>& action);
// SaveAll before another area's dialog opens; a failure is logged and shown in
// "UYARI" and the work goes on, so nothing typed since is thrown away. False when
// the save failed.
bool SaveAllOrWarn(TIOObj& io);
// SaveAll when a dialog closes. The term is read again from disk once the dialog is
// gone, so a failed save would lose the dialog's edits: the failure is logged and the
// user chooses between keeping the dialog open to retry ("Tamam", the default) and
// closing without the edits. True when the dialog may close.
bool SaveAllBeforeClose(TIOObj& io);
inline constexpr const char* kSaveFailedKeepOpenText =
    "\n\nDeğişiklikler kaydedilmedi. \"Tamam\": pencere açık kalır; sorunu giderip yeniden kapatın. "
    "\"İptal\": değişiklikler kaydedilmeden kapatılır.";
// The search box of a teacher grid: shown over the grid's top left, focused, with the
// first typed character upper-cased by the Turkish rules.
void ShowSearchBox(QLineEdit* box, QWidget* grid, const QString& first);

}  // namespace dersova
