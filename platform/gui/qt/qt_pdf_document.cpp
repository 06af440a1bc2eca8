#include <malloc.h>

#include <QPdfWriter>
#include <cstdio>

#include "platform/gui/graphic.h"
#include "platform/gui/page_document.h"
#include "platform/gui/qt/paged_canvas.h"

namespace {

// Qt's PDF writer grows its buffers in many steps at the top of the heap and
// frees them page by page: with the C library's small defaults (128 KiB) each
// page gives that memory back to the system and asks for it again, page
// faults and all, which took most of the time of a long document. While a
// document is written the heap keeps a wide margin; the defaults come back
// when it is done.
class THeapMargin {
 public:
  THeapMargin() { set(64 << 20, 256 << 20); }
  ~THeapMargin() { set(128 << 10, 128 << 10); }

 private:
  static void set(int pad, int trim) {
    mallopt(M_TOP_PAD, pad);
    mallopt(M_TRIM_THRESHOLD, trim);
  }
};

class TPdfDocument : public TPageDocument {
 public:
  TPdfDocument(const std::string& fileName, const std::string& title)
      : fileName_(fileName),
        tempName_(fileName + ".part"),
        writer_(QString::fromStdString(tempName_)),
        pages_(writer_) {
    writer_.setTitle(QString::fromStdString(title));
    writer_.setCreator("Velko Pascal");
    writer_.setResolution(1200);
  }
  ~TPdfDocument() override {
    if (!finished_) {
      pages_.End();
      std::remove(tempName_.c_str());
    }
  }
  TCanvas* NewPage(int Width, int Height) override {
    ++pageCount_;
    return pages_.NewPage(Width, Height);
  }
  void Finish() override {
    if (pageCount_ == 0) pages_.NewPage(794, 1123);  // a PDF needs a page
    pages_.End();
    finished_ = true;
    if (std::rename(tempName_.c_str(), fileName_.c_str()) != 0) {
      std::remove(tempName_.c_str());
      throw EInvalidGraphicOperation("Cannot write \"" + fileName_ + "\"");
    }
  }

 private:
  THeapMargin margin_;
  std::string fileName_, tempName_;
  QPdfWriter writer_;
  TPagedCanvas pages_;
  int pageCount_ = 0;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<TPageDocument> CreatePdfDocument(const std::string& FileName, const std::string& Title) {
  return std::make_unique<TPdfDocument>(FileName, Title);
}
