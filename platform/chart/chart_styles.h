// Styles for the Ys of a series' points: style k gives Y number k its brush,
// pen and legend text (stacked bars and areas).
#pragma once

#include <memory>
#include <string>

#include "platform/classes/collection.h"
#include "platform/classes/component.h"

class TBrush;
class TPen;

class TChartStyle : public TCollectionItem {
  VELKO_CLASS_DECLARE(TChartStyle)
 public:
  explicit TChartStyle(TCollection* ACollection);
  ~TChartStyle() override;
  TBrush* Brush() const { return brush_.get(); }
  void SetBrush(TBrush* Value);
  TPen* Pen() const { return pen_.get(); }
  void SetPen(TPen* Value);
  std::string Text;
  bool UseBrush = true;
  bool UsePen = true;

 private:
  std::unique_ptr<TBrush> brush_;
  std::unique_ptr<TPen> pen_;
};

class TChartStyleList : public TCollection {
  VELKO_CLASS_DECLARE(TChartStyleList)
 public:
  TChartStyleList();
  TChartStyle* Style(int Index) const;
};

// Walks a style list: MoveNext, then Current.
class TChartStyleEnumerator : public TObject {
  VELKO_CLASS_DECLARE(TChartStyleEnumerator)
 public:
  explicit TChartStyleEnumerator(TChartStyleList* AList) : list_(AList) {}
  TChartStyle* GetCurrent() const;
  bool MoveNext();

 private:
  TChartStyleList* list_;
  int index_ = -1;
};

class TChartStyles : public TComponent {
  VELKO_CLASS_DECLARE(TChartStyles)
 public:
  explicit TChartStyles(TComponent* AOwner);
  ~TChartStyles() override;
  TChartStyleList* Styles() const { return styles_.get(); }
  void SetStyles(TChartStyleList* Value);
  // The style of Y number AIndex; nullptr when there is none.
  TChartStyle* StyleByIndex(int AIndex) const;

 private:
  std::unique_ptr<TChartStyleList> styles_;
};
