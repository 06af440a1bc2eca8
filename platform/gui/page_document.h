// Documents of pages drawn through a canvas: a PDF file here, print jobs in
// printers.h. Lengths are pixels at 96 per inch, as on the screen.
#pragma once

#include <memory>
#include <string>

class TCanvas;

class TPageDocument {
 public:
  virtual ~TPageDocument() = default;
  // Starts the next page, Width by Height pixels, and answers the canvas that
  // draws on it until the next page starts or the document ends.
  virtual TCanvas* NewPage(int Width, int Height) = 0;
  // Finishes the document. One freed without finishing is abandoned.
  virtual void Finish() = 0;
};

// A PDF file written beside FileName and renamed over it when it is finished,
// so a failed export leaves what was there.
std::unique_ptr<TPageDocument> CreatePdfDocument(const std::string& FileName, const std::string& Title);
