// TfrPreview: a panel that shows a report's prepared pages, one or two at a
// time, at a zoom, and runs the preview's commands (paging, find, save, open,
// print, export, edit). The preview window puts one under a row of buttons.
#pragma once

#include <string>

#include "platform/gui/panel.h"
#include "platform/report/report.h"

class TForm;

class TfrPreview : public TPanel {
  VELKO_CLASS_DECLARE(TfrPreview)
 public:
  explicit TfrPreview(TComponent* AOwner);
  ~TfrPreview() override;

  // Shows Doc's prepared pages from the first.
  void Connect(TfrReport* Doc);
  TfrReport* Doc() const { return doc_; }

  // Zoom modes: a whole page, two pages side by side, the page's width.
  void OnePage();
  void TwoPages();
  void PageWidth();
  void First();
  void Next();
  void Prev();
  void Last();
  // Asks for a file name and saves or loads the prepared pages there.
  void SaveToFile();
  void LoadFromFile();
  // Prints every page; false when there is nothing to print.
  bool Print();
  // Opens the prepared page shown in the report designer.
  void Edit();
  // Asks for a text and shows the first page from the one shown that holds it.
  void Find();
  // Shows the first page from the one shown that holds Text; false when none does.
  bool FindText(const std::string& Text);
  // Writes the pages in the format the extension names (.txt, .csv, .htm, .pdf);
  // false, writing nothing, when the report is not prepared.
  bool ExportTo(const std::string& AFileName);

  int AllPages() const;
  // The page shown, from 1; 0 when there is none.
  int Page() const { return page_; }
  void SetPage(int Value);
  // Percent of the pages' real size.
  double Zoom() const { return zoom_; }
  void SetZoom(double Value);

 protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  enum ZoomMode { zmPercent, zmOnePage, zmTwoPages, zmPageWidth };
  // The report shown; raises EReportError when there is none.
  TfrReport& doc() const;
  void fit(ZoomMode Mode);
  TfrReport* doc_ = nullptr;
  int page_ = 0;
  double zoom_ = 100;
  ZoomMode zoomMode_ = zmPercent;
  std::string findText_;
};

// The preview window of a report: its buttons run the preview's commands.
// It frees itself when closed.
TForm* frShowPreview(TfrReport& Report);
// The same window shown modally (over a modal window such as the designer).
void frShowPreviewModal(TfrReport& Report);
