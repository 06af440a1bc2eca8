// The editors of the 2-D and PDF417 barcode views, their registration as
// report add-ins, and the palette components that bring them into a program.
#pragma once

#include "platform/classes/component.h"
#include "platform/gui/form.h"
#include "platform/report/report_barcode2d.h"

class TComboBox;
class TMemo;
class TButton;
class TImage;

class TBarCode2dForm : public TForm {
  VELKO_CLASS_DECLARE(TBarCode2dForm)
 public:
  explicit TBarCode2dForm(TComponent* AOwner);
  TComboBox* cbType;
  TMemo* Memo1;
  TButton *Button1, *Button2, *Button3;  // OK, Cancel, DB Data
  TImage* Image1;                        // hidden: the tool-button picture
  // Shows the view's type and memo; on OK writes both back.
  bool Edit(TfrCustomBarCode2dView& View);

 private:
  void button3Click(TObject* Sender);
};

// Its layout is the object-text resource "TPDF417Form".
class TPDF417Form : public TForm {
  VELKO_CLASS_DECLARE(TPDF417Form)
 public:
  explicit TPDF417Form(TComponent* AOwner);
  TMemo* Memo1;
  TButton *Button1, *Button2, *Button3;  // OK, Cancel, DB Data
  TImage* Image1;
  bool Edit(TfrCustomPDF417View& View);

 private:
  void button3Click(TObject* Sender);
};

// The resource the PDF417 editor's layout is read from.
extern const char* const kPDF417FormResource;

// Palette components: making one initialises the add-in.
class TfrBarCode2d : public TComponent {
  VELKO_CLASS_DECLARE(TfrBarCode2d)
 public:
  explicit TfrBarCode2d(TComponent* AOwner = nullptr);
};
class TfrPDF417 : public TComponent {
  VELKO_CLASS_DECLARE(TfrPDF417)
 public:
  explicit TfrPDF417(TComponent* AOwner = nullptr);
};

// Adds both views to the report add-ins (the add-in list does this itself).
void frRegisterBarcode2dAddIns();
