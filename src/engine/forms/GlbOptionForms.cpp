#include "engine/forms/GlbOptionForms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"

namespace dersova {

namespace {

const QStringList kDays{"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma"};

QPushButton* Button(QWidget* parent, const QString& text, const QString& name) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

QCheckBox* Check(QWidget* parent, const QString& text, const QString& name) {
  auto* c = new QCheckBox(text, parent);
  c->setObjectName(name);
  return c;
}

QComboBox* DayCombo(QWidget* parent, const QString& name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->addItems(kDays);
  return c;
}

// A short number field of at most `chars` digits. The limit must hold every value the
// setting can have: a shorter one would cut the shown value and "Tamam" would store the cut.
QLineEdit* NumberField(QWidget* parent, const QString& name, int chars = 1) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(chars);
  e->setFixedWidth(20 + 8 * chars);
  e->setAlignment(Qt::AlignCenter);
  InstallDigitsOnly(e);
  return e;
}

// "2 biçimde ver" / "1 + 1 biçiminde ver" with the two day combos.
QGroupBox* ShapeBox(QWidget* parent, QRadioButton*& two, QRadioButton*& onePlusOne, QComboBox*& day1, QLabel*& lb2,
                    QComboBox*& day2) {
  auto* box = new QGroupBox("Verilecek Günler", parent);
  two = new QRadioButton("2 biçimde ver", box);
  two->setObjectName("rbTwo");
  onePlusOne = new QRadioButton("1 + 1 biçiminde ver", box);
  onePlusOne->setObjectName("rbOnePlusOne");
  auto* group = new QButtonGroup(box);
  group->addButton(two);
  group->addButton(onePlusOne);
  day1 = DayCombo(box, "cbDay1");
  day2 = DayCombo(box, "cbDay2");
  lb2 = new QLabel("2. Gün", box);
  lb2->setObjectName("lbDay2");
  auto* g = new QGridLayout(box);
  g->addWidget(two, 0, 0);
  g->addWidget(onePlusOne, 1, 0);
  g->addWidget(new QLabel("1. Gün", box), 0, 1);
  g->addWidget(day1, 0, 2);
  g->addWidget(lb2, 1, 1);
  g->addWidget(day2, 1, 2);
  g->setColumnStretch(3, 1);
  return box;
}

QHBoxLayout* OkCancel(QWidget* parent, QPushButton*& ok, QPushButton*& cancel) {
  ok = Button(parent, "Tamam", "btnOk");
  ok->setDefault(true);
  cancel = Button(parent, "İptal", "btnCancel");
  auto* h = new QHBoxLayout;
  h->addStretch();
  h->addWidget(ok);
  h->addWidget(cancel);
  return h;
}

QHBoxLayout* MinRow(QWidget* parent, QLineEdit* edit) {
  auto* h = new QHBoxLayout;
  h->addWidget(edit);
  h->addWidget(new QLabel("den daha fazla dersi varsa ver", parent));
  h->addStretch();
  return h;
}

}  // namespace

// ---- REHBERLİK AYARLARI --------------------------------------------------------

TRehberlikForm::TRehberlikForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TRehberlikForm");
  setWindowTitle("REHBERLİK AYARLARI");
  setFixedSize(470, 430);
  cbOnLessonDay = Check(this, "Dersin Olduğu güne ver", "cbOnLessonDay");
  auto* shape = ShapeBox(this, rbTwo, rbOnePlusOne, cbDay1, lbDay2, cbDay2);
  cbAfterSalary = Check(this, "Maaş Karşılığını tamamlamadan verme", "cbAfterSalary");
  cbPlanningOnFriday = Check(this, "Hazırlık Planlama'yı Cumaya ver", "cbPlanningOnFriday");
  edPlanningWeight = NumberField(this, "edPlanningWeight", 3);  // a Matrah: 0..255
  cbKeepOnReport = Check(this, "Rapor Durumunda Kesinti Yapma", "cbKeepOnReport");
  cbKeepOnHoliday = Check(this, "Tatil Durumunda Kesinti Yapma", "cbKeepOnHoliday");
  edMin = NumberField(this, "edMin");
  auto* weight = new QHBoxLayout;
  weight->addWidget(new QLabel("Hazırlık Matrahı", this));
  weight->addWidget(edPlanningWeight);
  weight->addStretch();
  auto* v = new QVBoxLayout(this);
  v->addWidget(cbOnLessonDay);
  v->addWidget(shape);
  v->addWidget(cbAfterSalary);
  v->addWidget(cbPlanningOnFriday);
  v->addLayout(weight);
  v->addWidget(cbKeepOnReport);
  v->addWidget(cbKeepOnHoliday);
  v->addLayout(MinRow(this, edMin));
  v->addStretch();
  v->addLayout(OkCancel(this, btnOk, btnCancel));
  connect(rbTwo, &QRadioButton::toggled, this, [this] { ShowSecondDay(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnOk, &QPushButton::clicked, this, [this] {
    GuidanceInput in;
    in.onLessonDay = cbOnLessonDay->isChecked();
    in.shape = rbOnePlusOne->isChecked() ? kShapeOnePlusOne : kShapeTwo;
    in.day1 = cbDay1->currentIndex();
    in.day2 = cbDay2->currentIndex();
    in.afterSalary = cbAfterSalary->isChecked();
    in.planningOnFriday = cbPlanningOnFriday->isChecked();
    in.planningWeight = S(edPlanningWeight->text());
    in.keepOnReport = cbKeepOnReport->isChecked();
    in.keepOnHoliday = cbKeepOnHoliday->isChecked();
    in.minLessons = S(edMin->text());
    if (auto err = StoreGuidance(*o_, in)) {
      ShowWarning(*err);
      return;
    }
    accept();
  });
}

void TRehberlikForm::ShowSecondDay() {
  const bool on = rbOnePlusOne->isChecked();
  lbDay2->setVisible(on);
  cbDay2->setVisible(on);
}

bool TRehberlikForm::Run(OptionRecord& o) {
  o_ = &o;
  const GuidanceInput in = LoadGuidance(o);
  cbOnLessonDay->setChecked(in.onLessonDay);
  (in.shape == kShapeOnePlusOne ? rbOnePlusOne : rbTwo)->setChecked(true);
  cbDay1->setCurrentIndex(in.day1);
  cbDay2->setCurrentIndex(in.day2);
  cbAfterSalary->setChecked(in.afterSalary);
  cbPlanningOnFriday->setChecked(in.planningOnFriday);
  edPlanningWeight->setText(Q(in.planningWeight));
  cbKeepOnReport->setChecked(in.keepOnReport);
  cbKeepOnHoliday->setChecked(in.keepOnHoliday);
  edMin->setText(Q(in.minLessons));
  ShowSecondDay();
  return exec() == QDialog::Accepted;
}

// ---- SOSYAL KULÜP AYARLARI -----------------------------------------------------

TSosyalKulupForm::TSosyalKulupForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TSosyalKulupForm");
  setWindowTitle("SOSYAL KULÜP AYARLARI");
  setFixedSize(470, 330);
  auto* shape = ShapeBox(this, rbTwo, rbOnePlusOne, cbDay1, lbDay2, cbDay2);
  cbKeepOnReport = Check(this, "Rapor durumunda kesinti yapma", "cbKeepOnReport");
  cbKeepOnHoliday = Check(this, "Tatil Durumunda Kesinti Yapma", "cbKeepOnHoliday");
  cbNotOnEmptyDay = Check(this, "Boş güne sosyal kulüp verme", "cbNotOnEmptyDay");
  edMin = NumberField(this, "edMin");
  auto* v = new QVBoxLayout(this);
  v->addWidget(shape);
  v->addWidget(cbKeepOnReport);
  v->addWidget(cbKeepOnHoliday);
  v->addWidget(cbNotOnEmptyDay);
  v->addLayout(MinRow(this, edMin));
  v->addStretch();
  v->addLayout(OkCancel(this, btnOk, btnCancel));
  connect(rbTwo, &QRadioButton::toggled, this, [this] { ShowSecondDay(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnOk, &QPushButton::clicked, this, [this] {
    ClubInput in;
    in.shape = rbOnePlusOne->isChecked() ? kShapeOnePlusOne : kShapeTwo;
    in.day1 = cbDay1->currentIndex();
    in.day2 = cbDay2->currentIndex();
    in.keepOnReport = cbKeepOnReport->isChecked();
    in.keepOnHoliday = cbKeepOnHoliday->isChecked();
    in.notOnEmptyDay = cbNotOnEmptyDay->isChecked();
    in.minLessons = S(edMin->text());
    if (auto err = StoreClub(*o_, in)) {
      ShowWarning(*err);
      return;
    }
    accept();
  });
}

void TSosyalKulupForm::ShowSecondDay() {
  const bool on = rbOnePlusOne->isChecked();
  lbDay2->setVisible(on);
  cbDay2->setVisible(on);
}

bool TSosyalKulupForm::Run(OptionRecord& o) {
  o_ = &o;
  const ClubInput in = LoadClub(o);
  (in.shape == kShapeOnePlusOne ? rbOnePlusOne : rbTwo)->setChecked(true);
  cbDay1->setCurrentIndex(in.day1);
  cbDay2->setCurrentIndex(in.day2);
  cbKeepOnReport->setChecked(in.keepOnReport);
  cbKeepOnHoliday->setChecked(in.keepOnHoliday);
  cbNotOnEmptyDay->setChecked(in.notOnEmptyDay);
  edMin->setText(Q(in.minLessons));
  ShowSecondDay();
  return exec() == QDialog::Accepted;
}

// ---- GENEL AYARLAR -------------------------------------------------------------

TGenelAyarlarForm::TGenelAyarlarForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TGenelAyarlarForm");
  setWindowTitle("GENEL AYARLAR");
  setFixedSize(470, 360);
  auto* dist = new QGroupBox("EK DERSLERİN DAĞILIMI", this);
  rbEvenly = new QRadioButton("Hafta içine düzenli dağıt", dist);
  rbEvenly->setObjectName("rbEvenly");
  rbLastDays = new QRadioButton("Son günlere topla", dist);
  rbLastDays->setObjectName("rbLastDays");
  auto* dl = new QVBoxLayout(dist);
  dl->addWidget(rbEvenly);
  dl->addWidget(rbLastDays);
  cbPlanningOnFriday = Check(this, "Hazırlık Planlama'yı Cumaya ver", "cbPlanningOnFriday");
  cbNoEmptyDays = Check(this, "Boş günlere Ek Ders verme", "cbNoEmptyDays");
  auto* diff = new QGroupBox("Eksik - Fazla Hesabı", this);
  rbFromTotal = new QRadioButton("Toplamdan Düş veya Ekle", diff);
  rbFromSameKind = new QRadioButton("Aynı tip Ek dersten Düş veya Ekle", diff);
  rbFromTotal->setChecked(true);
  auto* fl = new QVBoxLayout(diff);
  fl->addWidget(rbFromTotal);
  fl->addWidget(rbFromSameKind);
  btnGuidance = Button(this, "Rehberlik", "btnGuidance");
  btnClub = Button(this, "Sosyal Kulüp", "btnClub");
  auto* more = new QHBoxLayout;
  more->addWidget(btnGuidance);
  more->addWidget(btnClub);
  more->addStretch();
  auto* v = new QVBoxLayout(this);
  v->addWidget(dist);
  v->addWidget(cbPlanningOnFriday);
  v->addWidget(cbNoEmptyDays);
  v->addWidget(diff);
  v->addLayout(more);
  v->addStretch();
  v->addLayout(OkCancel(this, btnOk, btnCancel));
  Guidance = new TRehberlikForm(this);
  Club = new TSosyalKulupForm(this);
  // The guidance dialog stores "Hazırlık Planlama'yı Cumaya ver" too: show what it stored.
  connect(btnGuidance, &QPushButton::clicked, this, [this] {
    if (o_ && Guidance->Run(*o_)) cbPlanningOnFriday->setChecked(LoadGeneral(*o_).planningOnFriday);
  });
  connect(btnClub, &QPushButton::clicked, this, [this] {
    if (o_) Club->Run(*o_);
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnOk, &QPushButton::clicked, this, [this] {
    StoreGeneral(*o_, {rbLastDays->isChecked() ? kGatherOnLastDays : kDistributeEvenly, cbPlanningOnFriday->isChecked()});
    accept();
  });
}

bool TGenelAyarlarForm::Run(OptionRecord& o) {
  o_ = &o;
  const GeneralInput in = LoadGeneral(o);
  (in.distribution == kGatherOnLastDays ? rbLastDays : rbEvenly)->setChecked(true);
  cbPlanningOnFriday->setChecked(in.planningOnFriday);
  return exec() == QDialog::Accepted;
}

}  // namespace dersova
