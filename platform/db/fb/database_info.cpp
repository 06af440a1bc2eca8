/*
 * Asks a connected database for single information items and decodes the bytes that come back.
 * Each request passes through ask(), which raises without an assigned and connected database,
 * calls the client library and strips the item code and length. number() reads such an answer as
 * one integer, countedTexts() splits one that starts with a count, and counts() turns id and count
 * pairs into lines. Answers are not kept between calls; only the lists that hold the decoded lines
 * are reused.
 */
#include "platform/db/fb/database_info.h"

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/fb/fb_client_library.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database.h"

VELKO_CLASS_DEFINE(TIBDatabaseInfo, TComponent, [] { return static_cast<TObject*>(new TIBDatabaseInfo(nullptr)); })

using namespace Published;

VELKO_PUBLISH(TIBDatabaseInfo) {
  using C = TIBDatabaseInfo;
  P.List({Property("Database", ClassTypeInfo(TIBDatabase::StaticClass()), &C::Database, &C::SetDatabase)});
}

TIBDatabaseInfo::TIBDatabaseInfo(TComponent* AOwner)
    : TComponent(AOwner),
      userNames_(std::make_unique<TStringList>()),
      backoutCount_(std::make_unique<TStringList>()),
      deleteCount_(std::make_unique<TStringList>()),
      expungeCount_(std::make_unique<TStringList>()),
      insertCount_(std::make_unique<TStringList>()),
      purgeCount_(std::make_unique<TStringList>()),
      readIdxCount_(std::make_unique<TStringList>()),
      readSeqCount_(std::make_unique<TStringList>()),
      updateCount_(std::make_unique<TStringList>()) {}

TIBDatabaseInfo::~TIBDatabaseInfo() = default;

// The free notification moves along with the pointer: without it a database freed first would
// leave database_ dangling, as Notification would never hear of it.
void TIBDatabaseInfo::SetDatabase(TIBDatabase* Value) {
  if (Value == database_) return;
  if (database_) database_->RemoveFreeNotification(this);
  database_ = Value;
  if (database_) database_->FreeNotification(this);
}

void TIBDatabaseInfo::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == database_) database_ = nullptr;
}

std::string TIBDatabaseInfo::ask(char Item) {
  if (!database_) throw EIBError("Database not assigned");
  database_->CheckActive();
  const TFbClient& client = database_->Client();
  // Lists (users, counts per table) can be long: the buffer grows until the answer fits.
  for (std::size_t size = 1024;; size *= 4) {
    std::string buffer(size, '\0');
    ISC_STATUS_ARRAY status{};
    // The length parameter is a short, so the sizes tried are passed as 1024, 4096, 16384 and
    // finally 32767.
    client.database_info(status, database_->Handle(), 1, &Item, short(std::min<std::size_t>(size, 32767)),
                         buffer.data());
    IBCheck(client, status);
    if (buffer[0] == isc_info_truncated && size < 32767) continue;
    std::string answer;
    // Some items (user names) come as one entry per value: their values are
    // joined, each kept with its length prefix.
    for (std::size_t at = 0; at + 3 <= buffer.size() && buffer[at] == Item;) {
      // An entry is the item code, two bytes of length with the low byte first, then the value.
      // For the user SYSDBA the length is 7, and the answer receives a byte 6 followed by the six
      // letters.
      const auto length = std::size_t(client.vax_integer(&buffer[at + 1], 2));
      // A length that points past the buffer ends the loop, so only complete entries are taken.
      if (at + 3 + length > buffer.size()) break;
      answer += buffer.substr(at + 3, length);
      at += 3 + length;
      if (Item != isc_info_user_names) break;
    }
    return answer;
  }
}

long TIBDatabaseInfo::number(char Item) {
  const std::string answer = ask(Item);
  return long(database_->Client().vax_integer(answer.data(), short(answer.size())));
}

long TIBDatabaseInfo::BaseLevel() {
  // A version byte (1) and the level.
  const std::string answer = ask(isc_info_base_level);
  return answer.size() >= 2 ? static_cast<unsigned char>(answer[1]) : 0;
}

namespace {
// The counted texts of an answer that starts with their number.
std::vector<std::string> countedTexts(const std::string& Answer) {
  // The bytes 2, 5, "a.fdb", 4, "host" give the two texts a.fdb and host. The loop ends at the
  // count or at the end of the answer, whichever comes first.
  std::vector<std::string> texts;
  if (Answer.empty()) return texts;
  std::size_t at = 1;
  for (int n = static_cast<unsigned char>(Answer[0]); n > 0 && at < Answer.size(); --n) {
    const std::size_t length = static_cast<unsigned char>(Answer[at]);
    texts.push_back(Answer.substr(at + 1, length));
    at += 1 + length;
  }
  return texts;
}
}  // namespace

// The same item also serves DBSiteName: the first text is the file, the second the host.
std::string TIBDatabaseInfo::DBFileName() {
  const std::vector<std::string> texts = countedTexts(ask(isc_info_db_id));
  return texts.empty() ? std::string() : texts[0];
}

std::string TIBDatabaseInfo::DBSiteName() {
  const std::vector<std::string> texts = countedTexts(ask(isc_info_db_id));
  return texts.size() < 2 ? std::string() : texts[1];
}

// Byte 0 is the number of entries; the first entry's implementation number and class follow in
// bytes 1 and 2.
long TIBDatabaseInfo::DBImplementationNo() {
  const std::string answer = ask(isc_info_implementation);
  return answer.size() >= 2 ? static_cast<unsigned char>(answer[1]) : 0;
}

long TIBDatabaseInfo::DBImplementationClass() {
  const std::string answer = ask(isc_info_implementation);
  return answer.size() >= 3 ? static_cast<unsigned char>(answer[2]) : 0;
}

std::string TIBDatabaseInfo::Version() {
  const std::vector<std::string> texts = countedTexts(ask(isc_info_version));
  return texts.empty() ? std::string() : texts[0];
}

TStringList* TIBDatabaseInfo::UserNames() {
  const std::string answer = ask(isc_info_user_names);
  // Cleared only after ask() has returned, so a failed request leaves the previous names in the
  // list.
  userNames_->Clear();
  // Each name is one byte of length and its text.
  for (std::size_t at = 0; at < answer.size();) {
    const std::size_t length = static_cast<unsigned char>(answer[at]);
    userNames_->Add(answer.substr(at + 1, length));
    at += 1 + length;
  }
  return userNames_.get();
}

TStringList* TIBDatabaseInfo::counts(char Item, TStringList* Target) {
  const std::string answer = ask(Item);
  const TFbClient& client = database_->Client();
  Target->Clear();
  // Pairs of a two-byte relation id and a four-byte count.
  for (std::size_t at = 0; at + 6 <= answer.size(); at += 6)
    Target->Add(std::to_string(client.vax_integer(&answer[at], 2)) + "=" +
                std::to_string(client.vax_integer(&answer[at + 2], 4)));
  return Target;
}
