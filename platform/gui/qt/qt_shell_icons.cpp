// Icons of the shell views from the desktop theme through Qt's file icon
// provider (Qt's own standard icons where no theme is installed).
#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <map>

#include "platform/gui/image_list.h"
#include "platform/gui/qt/raster_image_data.h"
#include "platform/gui/shell_icons.h"

namespace {

TImageList* makeList(int Size) {
  // Kept for the whole run: shell views of any form may show them.
  auto* list = new TImageList(nullptr);
  list->SetSize(Size, Size);
  return list;
}

TImageList& listOf(bool Large) {
  static TImageList* small = makeList(16);
  static TImageList* large = makeList(32);
  return Large ? *large : *small;
}

void addIcon(TImageList& List, const QIcon& Icon) {
  const int size = List.Width();
  QImage pixels(size, size, RasterFormat);
  pixels.fill(Qt::transparent);
  {
    QPainter painter(&pixels);
    Icon.paint(&painter, QRect(0, 0, size, size));
  }
  TBitmap bitmap;
  bitmap.SetSize(size, size);
  bitmap.Data().EndPaint();
  bitmap.Data().Image = pixels;
  bitmap.ImageChanged();
  List.Add(&bitmap, nullptr);
}

}  // namespace

TCustomImageList* ShellIconList(bool Large) { return &listOf(Large); }

int ShellIconIndex(const std::string& Path, bool Folder) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return -1;
  static std::map<std::string, int> indexOfKind;
  const QFileInfo info(QString::fromStdString(Path));
  const std::string kind = Folder ? std::string("/") : info.suffix().toLower().toStdString();
  const auto known = indexOfKind.find(kind);
  if (known != indexOfKind.end()) return known->second;
  static QFileIconProvider provider;
  QIcon icon = Folder ? provider.icon(QAbstractFileIconProvider::Folder) : provider.icon(info);
  if (icon.isNull()) icon = provider.icon(QAbstractFileIconProvider::File);
  const int index = listOf(false).Count();
  addIcon(listOf(false), icon);
  addIcon(listOf(true), icon);
  indexOfKind.emplace(kind, index);
  return index;
}
