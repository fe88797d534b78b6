#include "workspace/MonthCheck.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <thread>

#include "engine/DefLists.h"
#include "refdata/Tckn.h"
#include "store/Calendar.h"
#include "store/Codes.h"
#include "store/TermCalendar.h"
#include "workspace/Workspace.h"

namespace dersova {

namespace {

struct KindNames {
  const char* key;
  const char* title;
  const char* counted;  // as counted in the question: "2 T.C. kimlik numarası"
};
constexpr KindNames kNames[kCheckKinds] = {
    {"tckn", "T.C. Kimlik No", "T.C. kimlik numarası"},
    {"same-person", "Aynı Kişi", "aynı kişi"},
    {"kbs-code", "KBS Kodu", "KBS kodu"},
    {"stale", "Hesap Güncel Değil", "güncel olmayan hesap"},
    {"over-cap", "Ücret Sınırı Aşıldı", "ücret sınırı aşımı"},
    {"no-lessons-week", "Dersi Olmayan Hafta", "dersi olmayan hafta"},
    {"left-out", "Puantajda Yok", "puantaj dışında kalan öğretmen"},
};

// The 21 codes the KBS sheet writes, "101".."121".
bool KbsSheetCode(const std::string& code) {
  if (code.size() != 3 || code[0] != '1') return false;
  if (code[1] < '0' || code[1] > '2' || code[2] < '0' || code[2] > '9') return false;
  const int n = (code[1] - '0') * 10 + (code[2] - '0');
  return n >= 1 && n <= 21;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string TeacherText(const TeacherType& t) { return std::to_string(t.No) + " numaralı " + t.Name.Get(); }

// What every teacher's check shares: the month's days and weeks, the holidays' days.
struct Month {
  TIOObj* io = nullptr;
  int x1 = 0, x2 = 0;        // the month's days (term days, inside the term)
  int p_x1 = 0, weeks = 0;   // the whole weeks the weekly calculation covers
  std::vector<bool> holidayDay;  // a holiday was given on that term day
  const ViewFilter* filter = nullptr;
  std::string MondayText(int monday) const { return DayToDate(TermDayToDate(io->TermBaseDate, monday)); }
};

// One teacher's checks; `scratch` is the copy the weekly calculation runs on.
class TeacherCheck {
 public:
  TeacherCheck(Engine& e, const Month& m, TeacherType& scratch) : e_(e), m_(m), copy_(scratch) {}

  void Run(const TeacherType& t, std::vector<CheckFinding>& out) {
    t_ = &t;
    out_ = &out;
    paidKnown_ = false;
    Tckn();
    KbsCodes();
    Calculated();
    LessonWeeks();
    LeftOut();
  }

 private:
  void Add(CheckKind k, int week, int day, std::string text) {
    CheckFinding f;
    f.kind = k;
    f.teacher = t_->No;
    f.week = week;
    f.day = day;
    f.text = std::move(text);
    out_->push_back(std::move(f));
  }

  // Whether the timesheet view would list him: paid hours of definitions 4..30 in the month.
  bool HasPaidHours() {
    if (!paidKnown_) {
      paid_ = false;
      for (int f = 4; f <= kPayDefs && !paid_; ++f) paid_ = e_.Puan.MonthValue(kPaidHours, t_->No, f) > 0;
      paidKnown_ = true;
    }
    return paid_;
  }

  void Tckn() {
    const std::string id = t_->Id.Get();
    const TcknProblem p = CheckTckn(id);
    if (p == TcknProblem::None || !HasPaidHours()) return;
    const std::string fix = " \"ÖĞRETMENLER\" bölümünde numarayı düzeltin.";
    switch (p) {
      case TcknProblem::Empty:
        Add(CheckKind::Tckn, 0, 0,
            "T.C. kimlik numarası boş, oysa bu ay ödenecek saatleri var: KBS sayfasındaki satırları kimliksiz "
            "kalır. \"ÖĞRETMENLER\" bölümünde numarasını girin.");
        break;
      case TcknProblem::NotElevenDigits:
        Add(CheckKind::Tckn, 0, 0,
            "T.C. kimlik numarası " + Quoted(id) + " 11 rakamdan oluşmuyor: KBS bu satırları kabul etmez." + fix);
        break;
      case TcknProblem::LeadingZero:
        Add(CheckKind::Tckn, 0, 0,
            "T.C. kimlik numarası " + Quoted(id) + " 0 ile başlıyor; böyle bir numara yoktur." + fix);
        break;
      default:
        Add(CheckKind::Tckn, 0, 0,
            "T.C. kimlik numarası " + Quoted(id) +
                " geçerli değil: son iki hanesi kontrol hanelerini tutmuyor, bir rakam yanlış yazılmış olabilir." + fix);
    }
  }

  // Hours under a code the KBS sheet does not write never reach KBS, and nothing says so.
  void KbsCodes() {
    const OptionRecord& o = e_.Opt();
    for (int f = 4; f <= kPayDefs; ++f) {
      if (e_.IsTotal(f)) continue;
      const std::string code = TeacherKbsCode(e_.io.Teachers, o, t_->No, f);
      if (KbsSheetCode(code)) continue;
      // The KBS sheet's hours: the month's days, locks and the definition's period applied.
      const long long hours = e_.Val.RangeValue(1, kPaidHours, t_->No, m_.x1, m_.x2, f);
      if (hours <= 0) continue;
      const bool own = !t_->kb[f - 1].Get().empty();
      const std::string name = Quoted(o.PayDef(f).LongName.Get()) + " (" + std::to_string(f) + ")";
      const std::string what = code.empty() ? "KBS kodu boş"
                                            : (own ? "öğretmene özel KBS kodu " : "KBS kodu ") + Quoted(code) +
                                                  " KBS sayfasının yazdığı 101..121 kodlarından biri değil";
      Add(CheckKind::KbsCode, 0, 0,
          name + " tanımının " + what + ": bu ayki " + std::to_string(hours) +
              " saati KBS'ye hiç gitmez. Kodu " +
              (own ? "\"Lisans - Yüksek Lisans - Doktora\" (öğretmene özel kodlar)"
                   : "\"Ücret Tanımları\" bölümünde") +
              " düzeltin.");
    }
  }

  // Hours entered under the definition in the week of `monday` (kind 1, no factors).
  static int EnteredHours(const TeacherType& r, int monday, int def) {
    int sum = 0;
    for (int d = monday; d < monday + 7; ++d)
      for (const HourEntry& h : r.Day(d).Hours) sum += h.Counts[def - 1];
    return sum;
  }

  // Paid hours (kind 0) of the receiving definition in the week of `monday` of record r.
  int PaidHours(const TeacherType& r, int monday, int def) const {
    int sum = 0;
    for (int d = monday; d < monday + 7; ++d)
      for (int h = 1; h <= kDayHours; ++h) sum += e_.Val.HourValue(kPaidHours, r, d, h, def);
    return sum;
  }

  // The weekly calculation run now on a copy, week after week as a recalculation runs it,
  // against what is stored: a week that differs was changed after its last calculation.
  void Calculated() {
    const TeacherType& t = *t_;
    std::memcpy(static_cast<void*>(&copy_), &t, offsetof(TeacherType, Dy));
    const size_t firstDay = static_cast<size_t>(m_.p_x1 - 1), days = static_cast<size_t>(7 * m_.weeks);
    std::memcpy(static_cast<void*>(&copy_.Dy[firstDay]), &t.Dy[firstDay], days * sizeof(DayEntry));
    for (int w = 0; w < m_.weeks; ++w) e_.Calc.CalculateWeekOn(copy_, m_.p_x1 + 7 * w);

    const int paidDef = TCalculator::Receiver(e_.Opt(), t.upl, 4);
    for (int w = 0; w < m_.weeks; ++w) {
      const int monday = m_.p_x1 + 7 * w, week = WeekOf(monday);
      int differs = 0;
      for (int d = monday; d < monday + 7 && !differs; ++d)
        if (std::memcmp(&copy_.Day(d), &t.Day(d), sizeof(DayEntry)) != 0) differs = d;
      const bool balance = copy_.f_top[week - 1] != t.f_top[week - 1] || copy_.e_top[week - 1] != t.e_top[week - 1];
      if (differs || balance)
        Add(CheckKind::Stale, monday, differs,
            m_.MondayText(monday) +
                " haftasının kayıtlı saatleri bugünkü haftalık hesaptan farklı (son hesaptan sonra bir değişiklik "
                "yapılmış): yazılacak sayılar güncel değil. Ayı yeniden hesaplatın: \"Ek Ders Ayarları\"nı açıp "
                "kapatın ya da \"dersova-cli recalc\" çalıştırın.");

      // Above the cap: the calculation itself never places more than the cap beside the
      // hours it owes from the balance, so a manual week or hours it would not give now
      // were entered by hand.
      const WeekEntry& we = t.Week(week);
      const int cap = TCalculator::PaidCap(t, we);
      if (EnteredHours(t, monday, paidDef) <= cap) continue;  // paid hours never exceed what is entered
      const int paid = PaidHours(t, monday, paidDef);
      if (paid <= cap) continue;
      const bool manual = t.ot[week - 1] == 0;
      if (!manual && PaidHours(copy_, monday, paidDef) > cap) continue;
      const std::string capText = we.MaxPaid != 0 ? "\"En Fazla Ücret\"" : (t.personel == 1 ? "kadrolu için" : "varsayılan");
      Add(CheckKind::OverCap, monday, 0,
          m_.MondayText(monday) + " haftasında ücretli ders " + std::to_string(paid) + " saat; haftanın sınırı " +
              std::to_string(cap) + " (" + capText + ")." +
              (manual ? " Hafta elle düzenlenmiş (\"Manuel Düzenle\"): fazla saatleri yeniden maaş karşılığı yapın "
                        "ya da haftayı \"Otomatik Düzenle\" ile hesaba bırakın."
                      : " Fazla saatler elle girilmiş: ayı yeniden hesaplatın ya da girişleri düzeltin."));
    }
  }

  bool MarkedWeek(int monday) const {
    for (int d = monday; d < monday + 5; ++d) {
      if (m_.holidayDay[static_cast<size_t>(d)]) return true;
      const DayEntry& day = t_->Day(d);
      if (day.DayAbsence != 0 || day.DayHoliday != 0) return true;
      for (const HourEntry& h : day.Hours)
        if (h.Absence != 0 || h.Holiday != 0) return true;
    }
    return false;
  }

  // Lessons in some weeks of the month and none in a full working week without holiday
  // or absence: that week's program was probably never taken.
  void LessonWeeks() {
    std::vector<bool> lessons(static_cast<size_t>(m_.weeks));
    bool any = false;
    for (int w = 0; w < m_.weeks; ++w) {
      const int monday = m_.p_x1 + 7 * w;
      for (int d = std::max(monday, m_.x1); d < monday + 7 && d <= m_.x2 && !lessons[w]; ++d)
        for (const HourEntry& h : t_->Day(d).Hours)
          if (h.Counts[0] != 0) {
            lessons[w] = true;
            break;
          }
      any = any || lessons[w];
    }
    if (!any) return;
    for (int w = 0; w < m_.weeks; ++w) {
      const int monday = m_.p_x1 + 7 * w;
      if (lessons[w] || monday < m_.x1 || monday + 4 > m_.x2 || MarkedWeek(monday)) continue;
      Add(CheckKind::NoLessonsWeek, monday, 0,
          m_.MondayText(monday) +
              " haftasında hiç dersi yok, ayın başka haftalarında var (o hafta tatil ya da devamsızlık da yok): "
              "haftanın programı alınmamış olabilir. \"Program Al\" ile haftanın derslerini alın; o hafta gerçekten "
              "ders yoksa bu uyarıyı geçebilirsiniz.");
    }
  }

  void LeftOut() {
    if (!m_.filter || FilterPasses(*m_.filter, *t_) || !HasPaidHours()) return;
    const ViewFilter& f = *m_.filter;
    const int s = t_->personel;
    std::string why;
    if (s < 1 || s > 4)
      why = "Durumu Kadrolu, Ücretli, Görevli ya da Sözleşmeli değil: bu ay ödenecek ek dersi olduğu hâlde hiçbir "
            "puantaja yazılmaz. \"PUANTAJ HAZIRLAMA\"da durumunu seçin.";
    else if (!f.school.empty() && t_->okul.Get() != f.school)
      why = "Okulu " + Quoted(t_->okul.Get()) + ", puantaj görünümünün \"Açıklama\" süzgeci ise " + Quoted(f.school) +
            ": bu ay ödenecek ek dersi olduğu hâlde yazdırılan puantajda yok. Süzgeci değiştirin ya da onu ayrıca "
            "yazdırın.";
    else
      why = "Puantaj görünümünde " + Quoted(StatusName(s)) +
            " işaretli değil: bu ay ödenecek ek dersi olduğu hâlde yazdırılan puantajda yok. Kutuyu işaretleyin ya "
            "da bu durumdakileri ayrıca yazdırın.";
    Add(CheckKind::LeftOut, 0, 0, why);
  }

  Engine& e_;
  const Month& m_;
  TeacherType& copy_;
  const TeacherType* t_ = nullptr;
  std::vector<CheckFinding>* out_ = nullptr;
  bool paidKnown_ = false, paid_ = false;
};

// Two records of one person: the same identity number, or the same name where one has none.
// Each later record is paired with the first earlier one of its kind.
void SamePerson(const std::vector<const TeacherType*>& list, std::vector<std::vector<CheckFinding>>& out) {
  std::map<std::string, size_t> byId;
  std::map<std::string, std::vector<size_t>> byName;
  for (size_t j = 0; j < list.size(); ++j) {
    const TeacherType& b = *list[j];
    const std::string id = b.Id.Get(), name = b.Name.Get();
    CheckFinding f;
    f.kind = CheckKind::SamePerson;
    f.other = b.No;
    if (!id.empty()) {
      if (auto [it, fresh] = byId.emplace(id, j); !fresh) {
        const TeacherType& a = *list[it->second];
        f.teacher = a.No;
        f.text = TeacherText(b) + " ile aynı T.C. kimlik numarasını (" + id +
                 ") taşıyor: aynı kişi iki kez girilmiş olabilir ve iki kez ödenebilir. Fazla kaydı silin ya da "
                 "numarayı düzeltin.";
        out[it->second].push_back(std::move(f));
      }
    }
    if (name.empty()) continue;
    std::vector<size_t>& same = byName[name];
    for (size_t i : same) {
      const TeacherType& a = *list[i];
      if (!a.Id.Get().empty() && !id.empty()) continue;
      f.teacher = a.No;
      f.text = TeacherText(b) + " ile aynı adı taşıyor ve ikisinden birinin T.C. kimlik numarası boş: aynı kişi iki "
               "kez girilmiş olabilir ve iki kez ödenebilir. Kimlik numarasını girin ya da fazla kaydı silin.";
      out[i].push_back(std::move(f));
      break;
    }
    same.push_back(j);
  }
}

}  // namespace

const char* CheckKindKey(CheckKind k) { return kNames[static_cast<int>(k)].key; }
const char* CheckKindTitle(CheckKind k) { return kNames[static_cast<int>(k)].title; }

MonthCheck CheckMonth(TIOObj& io, const ViewFilter* filter) {
  MonthCheck c;
  const int base = io.TermBaseDate;
  c.month = io.CurrentMonthNo;
  c.first = EarliestPeriodStart(io.Options, base);
  c.last = LatestPeriodEnd(io.Options, base);
  const DisplayPeriod p = ComputeDisplayPeriod(io);
  if (!p.Valid()) return c;
  c.valid = true;

  Month m;
  m.io = &io;
  m.x1 = std::max(1, DateToTermDay(base, c.first));
  m.x2 = std::min(kTermDays, DateToTermDay(base, c.last));
  m.p_x1 = p.p_x1;
  m.weeks = p.WC;
  m.filter = filter;
  m.holidayDay.assign(kTermDays + 8, false);
  for (const auto& h : io.Holidays)
    if (h->ix >= 1 && h->ix <= kTermDays) m.holidayDay[static_cast<size_t>(h->ix)] = true;

  std::vector<const TeacherType*> list;
  for (int no : AllTeacherNumbers(io))
    if (const TeacherType* t = io.Teachers.Find(no)) list.push_back(t);
  std::vector<std::vector<CheckFinding>> found(list.size());

  // A large school's teachers are checked on every core, so that the check with its own
  // weekly calculation of every week takes no longer than one recalculation. Each worker
  // has an engine of its own (the switches and the calculation's figures stay the
  // caller's) and a copy to calculate on; the store is only read.
  std::atomic<size_t> next{0};
  const auto work = [&] {
    Engine e(io);
    e.IgnorePeriods = false;
    auto scratch = std::make_unique<TeacherType>();
    TeacherCheck check(e, m, *scratch);
    constexpr size_t kChunk = 32;
    for (size_t from; (from = next.fetch_add(kChunk)) < list.size();)
      for (size_t i = from; i < from + kChunk && i < list.size(); ++i) check.Run(*list[i], found[i]);
  };
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t workers = std::min({cores, size_t{8}, (list.size() + 199) / 200});
  std::vector<std::future<void>> helpers;
  for (size_t w = 1; w < workers; ++w) helpers.push_back(std::async(std::launch::async, work));
  work();
  for (auto& h : helpers) h.get();  // a worker's failure is the check's
  SamePerson(list, found);

  for (auto& own : found) {
    std::stable_sort(own.begin(), own.end(), [](const CheckFinding& a, const CheckFinding& b) {
      return a.kind != b.kind ? a.kind < b.kind : a.week < b.week;
    });
    for (CheckFinding& f : own) {
      ++c.counts[static_cast<size_t>(f.kind)];
      c.findings.push_back(std::move(f));
    }
  }
  return c;
}

std::string CheckQuestion(const MonthCheck& c) {
  std::string parts;
  for (int k = 0; k < kCheckKinds; ++k)
    if (const int n = c.counts[static_cast<size_t>(k)])
      parts += (parts.empty() ? "" : ", ") + std::to_string(n) + " " + kNames[k].counted;
  return "Bu ayda " + std::to_string(c.Count()) + " uyarı var: " + parts +
         " (ayrıntılar: \"PUANTAJ HAZIRLAMA\", \"KONTROL\"). Yine de yazılsın mı?";
}

std::vector<CheckGroup> CheckGroups(const TIOObj& io, const MonthCheck& c) {
  std::vector<CheckGroup> groups;
  for (int i = 0; i < c.Count(); ++i) {
    const int no = c.findings[static_cast<size_t>(i)].teacher;
    if (groups.empty() || groups.back().teacher != no) groups.push_back(CheckGroup{no, {}, {}});
    groups.back().findings.push_back(i);
  }
  for (CheckGroup& g : groups) {
    const TeacherType* t = io.Teachers.Find(g.teacher);
    g.title = std::to_string(g.teacher) + "  " + (t ? t->Name.Get() : std::string()) + " (" +
              std::to_string(g.findings.size()) + " uyarı)";
  }
  return groups;
}

std::string CheckWhenText(const TIOObj& io, const CheckFinding& f) {
  if (f.day) return DayToDate(TermDayToDate(io.TermBaseDate, f.day));
  if (f.week) return DayToDate(TermDayToDate(io.TermBaseDate, f.week)) + " haftası";
  return {};
}

}  // namespace dersova
