// A small sales table in a memory dataset and a report over it, shared by the
// report tests.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/db/mem_dataset.h"
#include "platform/report/report.h"
#include "platform/report/report_dataset.h"

// Test handlers for a report's events: each event that has a function set
// here calls it. Attach points the report's events at this object.
struct TReportHandlers : TObject {
  std::function<void()> BeginDoc, EndDoc;
  std::function<void(int)> BeginPage, EndPage;
  std::function<void(TfrBand*)> BeginBand, EndBand;
  std::function<void(TStringList*, TfrView*)> EnterRect;
  std::function<void(const std::string&, Variant&)> GetValue;
  std::function<void(const std::string&, const Variant&, const Variant&, const Variant&, Variant&)> UserFunction;
  std::function<void(TfrPage*)> ManualBuild;
  void Attach(TfrReport& Report);

 private:
  void beginDoc() { BeginDoc(); }
  void endDoc() { EndDoc(); }
  void beginPage(int n) { BeginPage(n); }
  void endPage(int n) { EndPage(n); }
  void beginBand(TObject* b) { BeginBand(static_cast<TfrBand*>(b)); }
  void endBand(TObject* b) { EndBand(static_cast<TfrBand*>(b)); }
  void enterRect(TObject* m, TObject* v) { EnterRect(static_cast<TStringList*>(m), static_cast<TfrView*>(v)); }
  void getValue(const std::string& n, Variant& v) { GetValue(n, v); }
  void userFunction(const std::string& n, const Variant& a, const Variant& b, const Variant& c, Variant& v) {
    UserFunction(n, a, b, c, v);
  }
  void manualBuild(TObject* p) { ManualBuild(static_cast<TfrPage*>(p)); }
};

struct TSalesFixture {
  TSalesFixture();
  TMemDataset Table;
  TfrDBDataSet Source;  // named "Sales"
  TfrReport Report;
  TfrPage* Page = nullptr;

  // Adds a band of Type at top with Height and returns it.
  TfrBand* AddBand(TfrBandType Type, int Top, int Height);
  // Adds a memo at (Left, Top) Width wide holding Text.
  TfrMemoView* AddMemo(int Left, int Top, int Width, const std::string& Text);
};
