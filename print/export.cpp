#include "print/export.h"

#include "common/calendar.h"
#include "common/datafile.h"
#include "common/numbers.h"
#include "print/print_values.h"
#include "print/summaries.h"

namespace kv6::print {

namespace {

constexpr int kWrapWidth = 240;

class ExportLine {
 public:
  ExportLine(PrintRun& run) : run_(run), d_(run.job.decoration) {}
  void stringItem(std::string_view text) {
    // A double quote inside a quoted text would end it there (a task named 'The "big" lift'
    // gave a reader three items): such a text is written as the package's own files write it,
    // the quote as an apostrophe.
    if (d_.stringQuote == "\"" && text.find('"') != std::string_view::npos) {
      run_.out.text(quotedItem(text));
      run_.out.text(d_.separator);
      return;
    }
    item(d_.stringQuote, text);
  }
  void number(double value) { item(d_.numberQuote, numberItem(value)); }
  // An amount of money, to the cent in full, however many digits it has.
  void amount(double value, Precision precision) {
    item(d_.numberQuote, amountText(value, precision) + " ");
  }
  void date(long period) { item(d_.dateQuote, exportDate(run_, period)); }
  void item(const std::string& quote, std::string_view text) {
    run_.out.text(quote);
    run_.out.text(text);
    run_.out.text(quote);
    run_.out.text(d_.separator);
  }

 private:
  PrintRun& run_;
  const Decoration& d_;
};

// The list wrap: the running width grows by the characters each item writes (for "PRN" that is
// the number's text length + 2; for "TXT" its two quotes count too, so that its lines also
// stay under 240 characters plus one item); an item that would bring it to 240 or more starts
// a new line.
class WrappedList {
 public:
  WrappedList(PrintRun& run, int startWidth) : run_(run), width_(startWidth) {}
  void add(double value) { add(numberItem(value), [&] { ExportLine(run_).number(value); }); }
  void addAmount(double value) {
    add(amountText(value, Precision::double_) + " ",
        [&] { ExportLine(run_).amount(value, Precision::double_); });
  }

 private:
  template <typename Write>
  void add(const std::string& text, Write write) {
    const Decoration& d = run_.job.decoration;
    // For 5 the text " 5 " is 3 characters: with "L" the item is 4 long including its separator,
    // with "T" it is 6.
    const int length =
        static_cast<int>(text.size() + 2 * d.numberQuote.size() + d.separator.size());
    // With items of 4 characters from width 0, the 59th brings the width to 236; the 60th would
    // make 240, so it goes to a new line, whose width starts at that item's length.
    if (width_ + length >= kWrapWidth) {
      run_.out.lineEnd();
      width_ = length;
    } else {
      width_ += length;
    }
    write();
  }

  PrintRun& run_;
  int width_;
};

}  // namespace

void setOutputKind(JobSettings& job, const std::string& formatCode) {
  // "L" and "P" get the same decoration, so the code itself is kept: writeExportLine tests it for
  // "P" and exportDate for "M".
  job.formatCode = formatCode;
  const std::string quote = "\"";
  if (formatCode == "T") {
    job.kind = OutputKind::txt;
    job.decoration = {quote, quote, quote, ","};
  } else if (formatCode == "L" || formatCode == "P") {
    job.kind = OutputKind::prn;
    job.decoration = {quote, "", quote, ","};
  } else if (formatCode == "M") {
    job.kind = OutputKind::prn;
    job.decoration = {quote, "", "", ","};
  } else {
    job.kind = OutputKind::plain;
    job.decoration = {};
  }
}

std::string numberItem(double value) { return numberText(value) + " "; }

// A period outside the calendar gives the number 0 for "M" and empty text otherwise; callers still
// write the item, so the items after it keep their place. The period is narrowed to int only after
// datedPeriod has accepted it.
std::string exportDate(const PrintRun& run, long period) {
  const bool inCalendar = datedPeriod(run.session, period);
  if (run.job.formatCode == "M")
    return numberItem(inCalendar ? static_cast<double>(periodSerial(run.session,
                                                                    static_cast<int>(period)))
                                 : 0.0);
  return inCalendar ? periodReportDate(run.session, static_cast<int>(period)) : "";
}

void writeExportLine(PrintRun& run, const PrintTask& task) {
  const SessionState& s = run.session;
  ExportLine line(run);
  const FrameState& f = run.frame;
  for (int c = 1; c < kGraphColumn; ++c) {
    if (!f.placed(c)) continue;
    switch (c) {
      case 1: line.number(task.number); break;
      case 2: line.stringItem(task.reference); break;
      case 3: line.stringItem(task.description); break;
      case 4:
        if (run.job.formatCode == "P")
          line.number(percentFraction(task, run.job.todayPeriod));
        else
          line.stringItem(statusWord(task, s));
        break;
      case 5: line.number(task.duration); break;
      case 6: line.date(task.startPeriod); break;
      case 7: line.date(earlyFinishPeriod(task, s)); break;
      case 8: line.date(lateStartPeriod(task, s)); break;
      case 9: line.date(lateFinishPeriod(task, s)); break;
      case 10:
        // With the critical path off no item is written at all, not even an empty one, so the
        // later items move up by one.
        if (criticalPathOn(s)) line.number(floatAmount(task));
        break;
      case 11: line.date(task.scheduledStart); break;
      case 12: line.number(task.offset); break;
      case 13:
        // Every slot is written, zeros included, unlike in the printed report, so this column
        // takes the same number of items on each line.
        for (int k = 1; k <= kDependencySlots; ++k) line.number(task.dependencies[k]);
        break;
      case 14:
        // Three forms share this place: the finish date, a percentage such as " 50 %", or what
        // exportDate gives for period 0.
        if (task.finished())
          line.date(finishedPeriod(task, s));
        else if (task.percentDone != 0)
          line.stringItem(numberItem(task.percentDone) + "%");
        else
          line.date(0);
        break;
      case 15: line.amount(task.cost, Precision::single); break;
      case 16:
        for (int k = 1; k <= kResourceSlots; ++k) {
          line.stringItem(task.resourceCodes[k]);
          line.number(task.resourceQuantities[k]);
        }
        break;
      case 17: line.amount(task.resourceCost, Precision::double_); break;
      case 18: line.amount(task.resourceCost + task.cost, Precision::double_); break;
      default: break;
    }
  }
  run.out.lineEnd();
}

void writeExportSummaries(PrintRun& run) {
  if (run.job.costSummary) {
    WrappedList list(run, 0);
    for (int p = 1; p <= run.periodsShown(); ++p) list.addAmount(run.costs.perPeriod[p]);
  }
  if (!run.job.resourceSummary) return;
  const int resources = resourceCount(run.session);
  for (int r = 1; r <= resources; ++r) {
    const PeriodLoads loads = resourceLoad(run, r);
    // Ends the line the previous list left open; the last list's own line is still open when this
    // function returns.
    run.out.lineEnd();
    ExportLine(run).stringItem(run.session.resourceCodes[r]);
    // The list does not see the resource code item just written, so its width starts at 7 to allow
    // for it.
    WrappedList list(run, 7);
    for (int p = 1; p <= run.periodsShown(); ++p) list.add(loads[p]);
  }
}

}  // namespace kv6::print
