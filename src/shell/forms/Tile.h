#pragma once
// A tile of the main window: a picture and a one- or two-line caption; the whole
// tile reacts to a click and its bevel is raised while the mouse is over it.
#include <QFrame>

class QLabel;

namespace dersova {

enum class TilePicture { Timesheet, Absence, Holidays, Pay, AbsenceKinds, Lessons, Teachers, Months, Backup };

QPixmap PaintTilePicture(TilePicture kind, int size);

class Tile : public QFrame {
  Q_OBJECT
 public:
  Tile(QWidget* parent, const QString& objectName, TilePicture picture, const QString& line1,
       const QString& line2 = {});
  bool Raised() const { return frameShadow() == QFrame::Raised; }

 signals:
  void clicked();

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
};

}  // namespace dersova
