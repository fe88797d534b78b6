#pragma once
// "KULLANICI ŞİFRESİ" (sign-in) and "ŞİFRE DEĞİŞTİR" (set, change or remove the password).
#include <QDialog>
#include <string>

#include "store/TermStore.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dersova {

inline constexpr const char* kEnPassLine1 = "Programa  girmek için [ Tamam ] a tıklayın";
inline constexpr const char* kEnPassLine2 = "Şifre koymak için [ Değiştir ] e tıklayın.";
inline constexpr const char* kEnPassLine2Set = "Programa girmek için şifrenizi giriniz.";

class TEnPassEditForm : public QDialog {
  Q_OBJECT
 public:
  TEnPassEditForm(QWidget* parent, TIOObj& io);
  int Open();

  QLineEdit* edNew;
  QLineEdit* edRepeat;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  void ApplyOkRule();
  TIOObj& io_;
};

class TEnPassForm : public QDialog {
  Q_OBJECT
 public:
  TEnPassForm(QWidget* parent, TIOObj& io, TEnPassEditForm& editForm);
  int Open();
  // What was typed when the dialog closed (upper-cased as typed).
  std::string Typed() const;

  QLineEdit* edPassword;
  QLabel* lblLine1;
  QLabel* lblLine2;
  QPushButton* btnOk;
  QPushButton* btnChange;

 private:
  void ApplyButtonRule();
  void ApplyInstructions();
  TIOObj& io_;
  TEnPassEditForm& editForm_;
};

}  // namespace dersova
