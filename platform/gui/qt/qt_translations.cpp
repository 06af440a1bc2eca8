// The toolkit's texts in the interface language: Qt's own (standard buttons,
// the file and font dialogs) from the catalogues the system installs beside
// Qt, and the adapters' own (the find dialog, the dialogs' default titles and
// kinds) from the table below.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstring>
#include <iterator>

#include "platform/gui/qt/qt_adapters.h"
#include "platform/gui/qt/qt_convert.h"

namespace {

constexpr char kDialogContext[] = "VelkoDialogs";

struct TDialogWord {
  const char* English;
  const char* Translation;
};

constexpr TDialogWord kRussianDialogWords[] = {
    {"Find:", "Найти:"},
    {"Replace with:", "Заменить на:"},
    {"Match case", "С учётом регистра"},
    {"Whole word", "Слово целиком"},
    {"Find Next", "Найти далее"},
    {"Replace", "Заменить"},
    {"Replace All", "Заменить все"},
    {"Close", "Закрыть"},
    {"Find", "Найти"},
    {"All", "Все"},
    {"Open existing file", "Открыть файл"},
    {"Save file as", "Сохранить файл как"},
    {"Select Directory", "Выбор папки"},
    {"Select a font", "Выбор шрифта"},
    {"Select color", "Выбор цвета"},
    {"Warning", "Предупреждение"},
    {"Error", "Ошибка"},
    {"Information", "Информация"},
    {"Confirmation", "Подтверждение"},
};

// The adapters' texts of one language; every other text is not its business.
class TDialogWordsTranslator : public QTranslator {
 public:
  TDialogWordsTranslator(const TDialogWord* Words, std::size_t Count)
      : QTranslator(qApp), words_(Words), count_(Count) {}
  bool isEmpty() const override { return false; }
  QString translate(const char* Context, const char* Source, const char*, int) const override {
    if (!Context || !Source || std::strcmp(Context, kDialogContext) != 0) return {};
    for (std::size_t i = 0; i < count_; ++i)
      if (std::strcmp(Source, words_[i].English) == 0) return QString::fromUtf8(words_[i].Translation);
    return {};
  }

 private:
  const TDialogWord* words_;
  std::size_t count_;
};

}  // namespace

QString DialogText(const std::string& Text) { return QCoreApplication::translate(kDialogContext, Text.c_str()); }

bool LoadQtTranslations(const std::string& Language) {
  if (!qApp || Language.empty()) return false;
  // Parented to the application: they go with it.
  auto* qt = new QTranslator(qApp);
  const bool found =
      qt->load(QString::fromStdString("qtbase_" + Language), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (found) QCoreApplication::installTranslator(qt);
  else delete qt;
  if (Language == "ru")
    QCoreApplication::installTranslator(
        new TDialogWordsTranslator(kRussianDialogWords, std::size(kRussianDialogWords)));
  return found;
}
