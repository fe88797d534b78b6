#pragma once
// What the small dialogs are put together from: named child widgets, rows of widgets,
// captioned lists and the "Tamam"/"İptal" row.
#include <QBoxLayout>
#include <QString>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QDialog;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace dersova {

// A child widget of parent, made from args (then parent, as Qt's constructors take it),
// under the object name the tests and the other forms find it by.
template <class W, class... Args>
W* Named(QWidget* parent, const QString& objectName, Args&&... args) {
  auto* w = new W(std::forward<Args>(args)..., parent);
  w->setObjectName(objectName);
  return w;
}

// Where a Row gives the spare width.
inline constexpr QWidget* kStretch = nullptr;
// The widgets side by side, left to right.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets);
// A caption over a list.
QVBoxLayout* Captioned(QWidget* parent, const QString& caption, QWidget* list);
// A line edit of a fixed width that takes at most maxLength characters.
QLineEdit* SizedField(QWidget* parent, const QString& objectName, int maxLength, int width);
// The first columns' widths, in order.
void SetColumnWidths(QTableView* t, const std::vector<int>& widths);

// "Tamam" and "İptal" at the right end of a row. "Tamam" becomes the default button and
// "İptal" does not take Enter for itself, so Enter confirms wherever the focus is.
QHBoxLayout* OkCancelRow(QPushButton* ok, QPushButton* cancel);
// The same row with its buttons made here as NamedButton makes them: btnOk and btnCancel.
QHBoxLayout* MakeOkCancelRow(QWidget* parent, QPushButton*& ok, QPushButton*& cancel);
// "Tamam" of an entry the core checks as it stores it: closes d when nothing was refused,
// else shows why in "UYARI" and leaves d open to correct the entry. True when d closed.
bool AcceptOrWarn(QDialog* d, const std::optional<std::string>& refused);

}  // namespace dersova
