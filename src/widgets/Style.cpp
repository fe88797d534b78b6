/*
 * Sets the application's style, palette and font, and installs Qt's Turkish translation when its
 * file is found.
 */
#include "widgets/Style.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QPalette>
#include <QStyleFactory>
#include <QTranslator>

namespace dersova {

void ApplyDersovaStyle(QApplication& app) {
  app.setStyle(QStyleFactory::create("Fusion"));
  // Starts from the default palette, so any role not set below keeps its default value.
  QPalette p;
  const QColor window(0xDD, 0xDE, 0xE0);
  const QColor button(0xD2, 0xD4, 0xD7);
  const QColor text(0x20, 0x22, 0x25);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, QColor(0xF6, 0xF6, 0xF7));
  p.setColor(QPalette::AlternateBase, QColor(0xEA, 0xEB, 0xEC));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::Light, QColor(0xFB, 0xFB, 0xFC));
  p.setColor(QPalette::Midlight, QColor(0xEC, 0xED, 0xEF));
  p.setColor(QPalette::Mid, QColor(0xA3, 0xA8, 0xB0));
  p.setColor(QPalette::Dark, QColor(0x7A, 0x80, 0x88));
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Highlight, QColor(0x5B, 0x6B, 0x7E));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, QColor(0xF6, 0xF6, 0xF7));
  p.setColor(QPalette::ToolTipText, text);
  // The one-argument setColor calls above set every colour group; these three then give disabled
  // text its own grey.
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x90, 0x92, 0x96));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x90, 0x92, 0x96));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x90, 0x92, 0x96));
  app.setPalette(p);
  QFont f("Arial", 9);
  // The hint lets Qt fall back to a sans-serif face when Arial is not installed.
  f.setStyleHint(QFont::SansSerif);
  app.setFont(f);
}

void LoadQtTurkish(QApplication& app) {
  // The translator is parented to app, so app deletes it; when loading fails it is deleted at
  // once.
  auto* t = new QTranslator(&app);
  if (t->load(QLocale(QLocale::Turkish, QLocale::Turkey), "qtbase", "_",
              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(t);
  else
    delete t;
}

}  // namespace dersova
