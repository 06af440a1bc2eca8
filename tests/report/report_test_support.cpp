/*
 * Builds the data and the blank page that report tests start from, so a test adds just the bands
 * and memos it needs. The constructor creates and fills the table, then names the dataset and adds
 * the page; AddBand and AddMemo rely on that page. A master band finds its records through the
 * dataset's name, not a pointer. Attach is independent of this and connects a report's events to
 * the functions already set.
 */
#include "tests/report/report_test_support.h"

#include "platform/db/field.h"
#include "platform/db/field_defs.h"

TSalesFixture::TSalesFixture() {
  Table.FieldDefs()->Add("REGION", ftString, 10);
  Table.FieldDefs()->Add("ITEM", ftString, 12);
  Table.FieldDefs()->Add("AMOUNT", ftFloat);
  Table.CreateTable();
  Table.Open();
  const struct {
    const char* region;
    const char* item;
    double amount;
  } rows[] = {{"North", "Tea", 10.5}, {"North", "Coffee", 20}, {"South", "Tea", 7.25}};
  for (auto& r : rows) {
    Table.Append();
    Table.FieldByName("REGION")->SetAsString(r.region);
    Table.FieldByName("ITEM")->SetAsString(r.item);
    Table.FieldByName("AMOUNT")->SetAsFloat(r.amount);
    Table.Post();
  }
  Source.SetName("Sales");
  Source.DataSet = &Table;
  Page = Report.Pages().Add();
}

TfrBand* TSalesFixture::AddBand(TfrBandType Type, int Top, int Height) {
  auto band = std::make_unique<TfrBand>();
  // Numbers count every object on the page, so a memo added after Band1 is Memo2.
  band->Name = "Band" + std::to_string(Page->Objects.size() + 1);
  band->BandType = Type;
  band->x = 0, band->y = Top, band->dx = 700, band->dy = Height;
  if (Type == btMasterData) band->DataSet = "Sales";
  return Page->Add(std::move(band));
}

TfrMemoView* TSalesFixture::AddMemo(int Left, int Top, int Width, const std::string& Text) {
  auto memo = std::make_unique<TfrMemoView>();
  memo->Name = "Memo" + std::to_string(Page->Objects.size() + 1);
  memo->x = Left, memo->y = Top, memo->dx = Width, memo->dy = 16;
  memo->Memo = {Text};
  return Page->Add(std::move(memo));
}

void TReportHandlers::Attach(TfrReport& Report) {
  using T = TReportHandlers;
  // Set the functions before calling Attach: an event whose function is empty is left alone, as
  // calling an empty std::function would throw. This object must outlive the report's use of its
  // events.
  if (BeginDoc) Report.OnBeginDoc = TBeginDocEvent::Of<&T::beginDoc>(this);
  if (EndDoc) Report.OnEndDoc = TEndDocEvent::Of<&T::endDoc>(this);
  if (BeginPage) Report.OnBeginPage = TBeginPageEvent::Of<&T::beginPage>(this);
  if (EndPage) Report.OnEndPage = TEndPageEvent::Of<&T::endPage>(this);
  if (BeginBand) Report.OnBeginBand = TBeginBandEvent::Of<&T::beginBand>(this);
  if (EndBand) Report.OnEndBand = TEndBandEvent::Of<&T::endBand>(this);
  if (EnterRect) Report.OnEnterRect = TEnterRectEvent::Of<&T::enterRect>(this);
  if (GetValue) Report.OnGetValue = TDetailEvent::Of<&T::getValue>(this);
  if (UserFunction) Report.OnUserFunction = TFunctionEvent::Of<&T::userFunction>(this);
  if (ManualBuild) Report.OnManualBuild = TManualBuildEvent::Of<&T::manualBuild>(this);
}
