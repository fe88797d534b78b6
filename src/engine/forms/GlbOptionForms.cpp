/*
 * Builds the three calculation settings dialogs over one OptionRecord. The guidance and club
 * dialogs derive from TDaysSettingsForm, which builds their shared days box and footer and moves
 * the shared fields through the ShowShared and ReadShared templates. Each Run loads the dialog's
 * input struct from the record, shows it, remembers the record in o_ and runs the dialog modally.
 * Its "Tamam" handler reads the fields back and hands the Store result to AcceptOrWarn. The
 * general dialog owns one guidance and one club dialog and opens them on its own record, so Run
 * must be called before any "Tamam" can write.
 */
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

#include "widgets/DialogParts.h"
#include "widgets/FormHelpers.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"

namespace dersova {

namespace {

// The combo index is the stored day value: ReadShared stores currentIndex, and ShowShared sets it
// back the same way, so 0 is "Pazartesi" and 4 is "Cuma".
const QStringList kDays{"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma"};

QComboBox* DayCombo(QWidget* parent, const QString& name) {
  auto* c = Named<QComboBox>(parent, name);
  c->addItems(kDays);
  return c;
}

// A short number field of at most `chars` digits. The limit must hold every value the
// setting can have: a shorter one would cut the shown value and "Tamam" would store the cut.
QLineEdit* NumberField(QWidget* parent, const QString& name, int chars = 1) {
  // The width grows with the digit limit: 1 digit gives 28 and 3 digits give 44.
  auto* e = SizedField(parent, name, chars, 20 + 8 * chars);
  e->setAlignment(Qt::AlignCenter);
  InstallDigitsOnly(e);
  return e;
}

}  // namespace

// ---- the part REHBERLİK and SOSYAL KULÜP share ---------------------------------

QGroupBox* TDaysSettingsForm::MakeDaysBox() {
  auto* box = new QGroupBox("Verilecek Günler", this);
  rbTwo = Named<QRadioButton>(box, "rbTwo", "2 biçimde ver");
  rbOnePlusOne = Named<QRadioButton>(box, "rbOnePlusOne", "1 + 1 biçiminde ver");
  auto* group = new QButtonGroup(box);
  group->addButton(rbTwo);
  group->addButton(rbOnePlusOne);
  cbDay1 = DayCombo(box, "cbDay1");
  cbDay2 = DayCombo(box, "cbDay2");
  lbDay2 = Named<QLabel>(box, "lbDay2", "2. Gün");
  auto* g = new QGridLayout(box);
  g->addWidget(rbTwo, 0, 0);
  g->addWidget(rbOnePlusOne, 1, 0);
  g->addWidget(new QLabel("1. Gün", box), 0, 1);
  g->addWidget(cbDay1, 0, 2);
  g->addWidget(lbDay2, 1, 1);
  g->addWidget(cbDay2, 1, 2);
  g->setColumnStretch(3, 1);
  // rbTwo emits toggled both when it is checked and when it is unchecked. Within the exclusive
  // group, this one connection therefore follows every switch between the two shapes.
  connect(rbTwo, &QRadioButton::toggled, this, [this] { ShowSecondDay(); });
  return box;
}

void TDaysSettingsForm::AddFooter(QVBoxLayout* v) {
  v->addLayout(Row({edMin, new QLabel("den daha fazla dersi varsa ver", this), kStretch}));
  v->addStretch();
  v->addLayout(MakeOkCancelRow(this, btnOk, btnCancel));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

template <class Input>
void TDaysSettingsForm::ShowShared(const Input& in) {
  (in.shape == kShapeOnePlusOne ? rbOnePlusOne : rbTwo)->setChecked(true);
  // The day combos are set even when the second one is hidden, so switching to "1 + 1" shows the
  // stored second day.
  cbDay1->setCurrentIndex(in.day1);
  cbDay2->setCurrentIndex(in.day2);
  cbKeepOnReport->setChecked(in.keepOnReport);
  cbKeepOnHoliday->setChecked(in.keepOnHoliday);
  edMin->setText(Q(in.minLessons));
  // Called directly because setChecked emits toggled only when the state changes. Without it, an
  // unchanged shape would leave the second day's visibility from the previous opening.
  ShowSecondDay();
}

template <class Input>
void TDaysSettingsForm::ReadShared(Input& in) const {
  in.shape = rbOnePlusOne->isChecked() ? kShapeOnePlusOne : kShapeTwo;
  in.day1 = cbDay1->currentIndex();
  in.day2 = cbDay2->currentIndex();
  in.keepOnReport = cbKeepOnReport->isChecked();
  in.keepOnHoliday = cbKeepOnHoliday->isChecked();
  // The text is handed over unchecked; the Store call behind "Tamam" judges the number.
  in.minLessons = S(edMin->text());
}

void TDaysSettingsForm::ShowSecondDay() {
  // SecondDayVisible decides from the shape alone, so the label and the combo are always shown or
  // hidden together.
  const bool on = SecondDayVisible(rbOnePlusOne->isChecked() ? kShapeOnePlusOne : kShapeTwo);
  lbDay2->setVisible(on);
  cbDay2->setVisible(on);
}

// ---- REHBERLİK AYARLARI --------------------------------------------------------

TRehberlikForm::TRehberlikForm(QWidget* parent) : TDaysSettingsForm(parent) {
  setObjectName("TRehberlikForm");
  setWindowTitle("REHBERLİK AYARLARI");
  setFixedSize(470, 430);
  cbOnLessonDay = Named<QCheckBox>(this, "cbOnLessonDay", "Dersin Olduğu güne ver");
  auto* days = MakeDaysBox();
  cbAfterSalary = Named<QCheckBox>(this, "cbAfterSalary", "Maaş Karşılığını tamamlamadan verme");
  cbPlanningOnFriday = Named<QCheckBox>(this, "cbPlanningOnFriday", "Hazırlık Planlama'yı Cumaya ver");
  // Three digits, so that every value up to 255 fits without being cut.
  edPlanningWeight = NumberField(this, "edPlanningWeight", 3);  // a Matrah: 0..255
  cbKeepOnReport = Named<QCheckBox>(this, "cbKeepOnReport", "Rapor Durumunda Kesinti Yapma");
  cbKeepOnHoliday = Named<QCheckBox>(this, "cbKeepOnHoliday", "Tatil Durumunda Kesinti Yapma");
  // edMin must exist before AddFooter, which places it in the footer row.
  edMin = NumberField(this, "edMin");
  auto* weight = Row({new QLabel("Hazırlık Matrahı", this), edPlanningWeight, kStretch});
  auto* v = new QVBoxLayout(this);
  v->addWidget(cbOnLessonDay);
  v->addWidget(days);
  v->addWidget(cbAfterSalary);
  v->addWidget(cbPlanningOnFriday);
  v->addLayout(weight);
  v->addWidget(cbKeepOnReport);
  v->addWidget(cbKeepOnHoliday);
  AddFooter(v);
  // The shared fields are read first and the guidance-only fields after. StoreGuidance's result
  // then goes to AcceptOrWarn, so a refused number keeps the dialog open with nothing stored.
  connect(btnOk, &QPushButton::clicked, this, [this] {
    GuidanceInput in;
    ReadShared(in);
    in.onLessonDay = cbOnLessonDay->isChecked();
    in.afterSalary = cbAfterSalary->isChecked();
    in.planningOnFriday = cbPlanningOnFriday->isChecked();
    in.planningWeight = S(edPlanningWeight->text());
    AcceptOrWarn(this, StoreGuidance(*o_, in));
  });
}

bool TRehberlikForm::Run(OptionRecord& o) {
  o_ = &o;
  // o_ is set before exec, so that the "Tamam" handler stores into the record that was loaded.
  const GuidanceInput in = LoadGuidance(o);
  ShowShared(in);
  cbOnLessonDay->setChecked(in.onLessonDay);
  cbAfterSalary->setChecked(in.afterSalary);
  cbPlanningOnFriday->setChecked(in.planningOnFriday);
  edPlanningWeight->setText(Q(in.planningWeight));
  // The return value is true only when the dialog closed as accepted, that is, after a successful
  // store.
  return exec() == QDialog::Accepted;
}

// ---- SOSYAL KULÜP AYARLARI -----------------------------------------------------

TSosyalKulupForm::TSosyalKulupForm(QWidget* parent) : TDaysSettingsForm(parent) {
  setObjectName("TSosyalKulupForm");
  setWindowTitle("SOSYAL KULÜP AYARLARI");
  setFixedSize(470, 330);
  auto* days = MakeDaysBox();
  cbKeepOnReport = Named<QCheckBox>(this, "cbKeepOnReport", "Rapor durumunda kesinti yapma");
  cbKeepOnHoliday = Named<QCheckBox>(this, "cbKeepOnHoliday", "Tatil Durumunda Kesinti Yapma");
  cbNotOnEmptyDay = Named<QCheckBox>(this, "cbNotOnEmptyDay", "Boş güne sosyal kulüp verme");
  edMin = NumberField(this, "edMin");
  auto* v = new QVBoxLayout(this);
  v->addWidget(days);
  v->addWidget(cbKeepOnReport);
  v->addWidget(cbKeepOnHoliday);
  v->addWidget(cbNotOnEmptyDay);
  AddFooter(v);
  // Same flow as the guidance dialog: shared fields first, then notOnEmptyDay, then StoreClub's
  // result goes to AcceptOrWarn.
  connect(btnOk, &QPushButton::clicked, this, [this] {
    ClubInput in;
    ReadShared(in);
    in.notOnEmptyDay = cbNotOnEmptyDay->isChecked();
    AcceptOrWarn(this, StoreClub(*o_, in));
  });
}

bool TSosyalKulupForm::Run(OptionRecord& o) {
  o_ = &o;
  const ClubInput in = LoadClub(o);
  ShowShared(in);
  cbNotOnEmptyDay->setChecked(in.notOnEmptyDay);
  return exec() == QDialog::Accepted;
}

// ---- GENEL AYARLAR -------------------------------------------------------------

TGenelAyarlarForm::TGenelAyarlarForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TGenelAyarlarForm");
  setWindowTitle("GENEL AYARLAR");
  setFixedSize(470, 360);
  auto* dist = new QGroupBox("EK DERSLERİN DAĞILIMI", this);
  rbEvenly = Named<QRadioButton>(dist, "rbEvenly", "Hafta içine düzenli dağıt");
  rbLastDays = Named<QRadioButton>(dist, "rbLastDays", "Son günlere topla");
  auto* dl = new QVBoxLayout(dist);
  dl->addWidget(rbEvenly);
  dl->addWidget(rbLastDays);
  cbPlanningOnFriday = Named<QCheckBox>(this, "cbPlanningOnFriday", "Hazırlık Planlama'yı Cumaya ver");
  cbNoEmptyDays = Named<QCheckBox>(this, "cbNoEmptyDays", "Boş günlere Ek Ders verme");
  auto* diff = new QGroupBox("Eksik - Fazla Hesabı", this);
  rbFromTotal = new QRadioButton("Toplamdan Düş veya Ekle", diff);
  rbFromSameKind = new QRadioButton("Aynı tip Ek dersten Düş veya Ekle", diff);
  // This choice is set here only; Run does not load it and "Tamam" does not store it.
  rbFromTotal->setChecked(true);
  auto* fl = new QVBoxLayout(diff);
  fl->addWidget(rbFromTotal);
  fl->addWidget(rbFromSameKind);
  btnGuidance = NamedButton(this, "Rehberlik", "btnGuidance");
  btnClub = NamedButton(this, "Sosyal Kulüp", "btnClub");
  auto* more = Row({btnGuidance, btnClub, kStretch});
  auto* v = new QVBoxLayout(this);
  v->addWidget(dist);
  v->addWidget(cbPlanningOnFriday);
  v->addWidget(cbNoEmptyDays);
  v->addWidget(diff);
  v->addLayout(more);
  v->addStretch();
  v->addLayout(MakeOkCancelRow(this, btnOk, btnCancel));
  // The sub-dialogs are children made once and reused for every button press, each on the record
  // of the current Run.
  Guidance = new TRehberlikForm(this);
  Club = new TSosyalKulupForm(this);
  // The guidance dialog stores "Hazırlık Planlama'yı Cumaya ver" too: show what it stored.
  connect(btnGuidance, &QPushButton::clicked, this, [this] {
    // The Friday box is refreshed only when the guidance dialog was accepted; a cancelled one
    // changes nothing here.
    if (o_ && Guidance->Run(*o_)) cbPlanningOnFriday->setChecked(LoadGeneral(*o_).planningOnFriday);
  });
  connect(btnClub, &QPushButton::clicked, this, [this] {
    if (o_) Club->Run(*o_);
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnOk, &QPushButton::clicked, this, [this] {
    // Stores only the distribution and the Friday setting. Nothing here can be refused, so the
    // dialog closes at once.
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
