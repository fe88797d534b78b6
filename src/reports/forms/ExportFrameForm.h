#pragma once
// The window side of every export (core: reports/ExportFrame.h). A dialog calls
//
//   const QString path = AskExportPath(this, kFiltersXlsFirst);
//   if (path.isEmpty()) return;                       // cancelled: nothing happens
//   RunExportWindowed(this, progressBar, exportButton, path, job);
//
// which shows the bar with the job's maximum, disables the button, processes
// paint events after each teacher, and at the end (also after a failure) enables
// the button, hides the bar and shows "Aktarma Tamamlandı" or the error.
#include <QString>
#include <functional>
#include <initializer_list>

#include "reports/ExportFrame.h"

class QProgressBar;
class QPushButton;
class QWidget;

namespace dersova {

// The save dialog; filters in the form "Excel 2003|*.xls|Excel 2007 ve sonrası|*.xlsx".
// A name typed without an extension gets the one of the chosen filter; the .xlsx
// filter is chosen at first. It opens in the folder of the last export of this run (at
// first the documents folder) with proposedName filled in. Empty when cancelled.
QString AskExportPath(QWidget* parent, const char* filters, const QString& proposedName = {});
// Tests answer the save dialog through a hook when one is set; the second is given the
// path the dialog would propose (folder and name).
extern std::function<QString(const QString& filters)> ExportPathHook;
extern std::function<QString(const QString& filters, const QString& proposed)> ExportProposalHook;
// "PDF olarak kaydet": without LibreOffice says so at once and returns empty; else the
// save dialog for a .pdf.
QString AskPdfPath(QWidget* parent);

// True when the file was written. While the workbook is saved (a conversion by
// LibreOffice takes seconds) the bar runs as busy and the window keeps painting.
bool RunExportWindowed(QWidget* parent, QProgressBar* bar, QPushButton* button, const QString& path,
                       const ExportJob& job);
// The same with every export button of the dialog disabled while it runs.
bool RunExportWindowed(QWidget* parent, QProgressBar* bar, std::initializer_list<QPushButton*> buttons,
                       const QString& path, const ExportJob& job);

// "Aktarma Tamamlandı": a plain message box with "Tamam", centred on the screen.
void ShowExportDone(QWidget* parent);

}  // namespace dersova
