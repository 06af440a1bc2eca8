// The canvas's class record, published properties and tools: what a program
// knows of canvases before the toolkit draws on one.
#include "platform/gui/canvas.h"

#include "platform/classes/publish.h"

using namespace Published;

VELKO_CLASS_DEFINE(TCanvas, TPersistent, [] { return static_cast<TObject*>(new TCanvas); })
VELKO_PUBLISH(TCanvas) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Property("AntialiasingMode", &TI_TAntialiasingMode, &TCanvas::AntialiasingMode, &TCanvas::SetAntialiasingMode)
          .Default(amDontCare),
      Field("AutoRedraw", &TI_Boolean, &TCanvas::AutoRedraw).Default(0),
      Property("Brush", ClassTypeInfo(TBrush::StaticClass()), &TCanvas::Brush, &TCanvas::SetBrush),
      Property("CopyMode", &TI_TCopyMode, &TCanvas::CopyMode, &TCanvas::SetCopyMode).Default(cmSrcCopy),
      Property("Font", ClassTypeInfo(TFont::StaticClass()), &TCanvas::Font, &TCanvas::SetFont),
      Property("Pen", ClassTypeInfo(TPen::StaticClass()), &TCanvas::Pen, &TCanvas::SetPen),
      Event("OnChange", &TCanvas::OnChange),
      Event("OnChanging", &TCanvas::OnChanging),
  });
  // clang-format on
}

TCanvas::TCanvas() : font_(new TFont), pen_(new TPen), brush_(new TBrush) {}

TCanvas::~TCanvas() = default;
