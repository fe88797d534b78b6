#pragma once
// Small pieces many forms build alike.
#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace dersova {

class TIOObj;

// A push button that Enter does not press unless a form makes it the default.
QPushButton* NamedButton(QWidget* parent, const QString& text, const QString& objectName);
// A read-only field the focus skips.
QLineEdit* ReadOnlyField(QWidget* parent, const QString& objectName, int width);
// SaveAll before another area's dialog opens or when a form closes; a failure is
// shown in "UYARI" and the work goes on, so nothing typed since is thrown away.
void SaveAllOrWarn(TIOObj& io);
// The search box of a teacher grid: shown over the grid's top left, focused, with the
// first typed character upper-cased by the Turkish rules.
void ShowSearchBox(QLineEdit* box, QWidget* grid, const QString& first);

}  // namespace dersova
