/*
 * Speaks IMAP as a series of tagged commands, one at a time. IMAPcommand sends a line under a
 * fresh tag, and readResult gathers the server's untagged lines in FullResult until the line with
 * that tag gives the status word. The other methods build a command and then pick their answer out
 * of FullResult, so they have to do it before the next command clears the list. Login comes first:
 * it connects, reads the greeting and capabilities, switches to TLS when asked and offered, and
 * logs in; message commands then work on the folder opened by SelectFolder or SelectROFolder.
 */
#include "platform/net/imap_send.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/classes/type_info.h"
#include "platform/net/net_text.h"

VELKO_CLASS_DEFINE(TIMAPSend, TSynaClient, [] { return static_cast<TObject*>(new TIMAPSend); })

using namespace Published;

VELKO_PUBLISH(TIMAPSend) {
  using C = TIMAPSend;
  P.List({
      Property("ResultString", &TI_AnsiString, &C::ResultString),
      Property("FullResult", ClassTypeInfo(TStringList::StaticClass()), &C::FullResult),
      Property("IMAPcap", ClassTypeInfo(TStringList::StaticClass()), &C::IMAPcap),
      Property("AuthDone", &TI_Boolean, &C::AuthDone),
      Field("UID", &TI_Boolean, &C::UID),
      Property("SelectedFolder", &TI_AnsiString, &C::SelectedFolder),
      Property("SelectedCount", &TI_LongInt, &C::SelectedCount),
      Property("SelectedRecent", &TI_LongInt, &C::SelectedRecent),
      Property("SelectedUIDvalidity", &TI_LongInt, &C::SelectedUIDvalidity),
      Field("AutoTLS", &TI_Boolean, &C::AutoTLS),
      Field("FullSSL", &TI_Boolean, &C::FullSSL),
      Property("Sock", ClassTypeInfo(TTCPBlockSocket::StaticClass()), &C::Sock),
  });
}

namespace {

// The literal size a reply line ends with ("... {123}"), or -1; a size too
// large to count is the largest there is.
std::int64_t literalSize(const std::string& Line) {
  // A line such as "* 1 FETCH (RFC822 {342}" gives 342: the number lies between the last opening
  // brace and the closing one at the very end. Braces around something other than a number give
  // -1, so the line counts as plain text.
  if (Line.empty() || Line.back() != '}') return -1;
  const auto open = Line.rfind('{');
  if (open == std::string::npos) return -1;
  std::uint64_t size = 0;
  switch (ReadPeerNumber(std::string_view(Line).substr(open + 1, Line.size() - open - 2), 10, INT64_MAX, size)) {
    case TPeerNumber::Ok: return std::int64_t(size);
    case TPeerNumber::TooLarge: return INT64_MAX;
    case TPeerNumber::Bad: break;
  }
  return -1;
}

// A line end closes a line and does not open another: "a" and "b", each with its CR LF, give two
// entries and no empty third. Empty lines in between are kept, which matters for the gap between a
// message's header and body.
void addLines(TStrings* List, const std::string& Text) {
  std::size_t at = 0;
  while (at < Text.size()) {
    auto end = Text.find('\n', at);
    if (end == std::string::npos) end = Text.size();
    std::string line = Text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    List->Add(line);
    at = end + 1;
  }
}

}  // namespace

TIMAPSend::TIMAPSend()
    : sock_(std::make_unique<TTCPBlockSocket>()),
      fullResult_(std::make_unique<TStringList>()),
      imapCap_(std::make_unique<TStringList>()) {
  TargetPort = "143";
}

TIMAPSend::~TIMAPSend() = default;

// Returns the status word in upper case, such as OK, NO or BAD, or an empty string when the
// channel fails or a bound is passed. The tagged line itself goes to ResultString and not to
// FullResult.
std::string TIMAPSend::readResult() {
  fullResult_->Clear();
  resultString_.clear();
  literalFirst_ = literalEnd_ = -1;
  // The whole reply (its literals too) within the bounds of a reply; a literal's announced size is judged before it is
  // read.
  TChannelExchange exchange(*sock_, Timeout, kMaxReplyLine, kMaxMessageReplyBytes);
  while (true) {
    const std::string line = sock_->RecvString(Timeout);
    if (sock_->LastError() != 0 || !exchange.Keep(std::int64_t(line.size()) + 2)) return "";
    // The space after the tag is part of the match, so a longer tag that merely starts the same,
    // T10000 against T1000, is not taken for this one.
    if (line.rfind(tag_ + " ", 0) == 0) {
      resultString_ = line;
      const std::string rest = line.substr(tag_.size() + 1);
      return UpperText(rest.substr(0, rest.find(' ')));
    }
    fullResult_->Add(line);
    // The literal's bytes follow the line directly and may hold text that looks like a tagged
    // reply, so they are read by count and not line by line.
    if (const std::int64_t size = literalSize(line); size >= 0) {
      if (!exchange.Keep(size)) return "";
      const int first = fullResult_->Count();
      addLines(fullResult_.get(), sock_->RecvBufferStr(int(size), Timeout));
      if (sock_->LastError() != 0) return "";
      // Marks the first literal as a half-open range of FullResult. For a line ending in {12} at
      // index 0 and the literal "A: b", an empty line and "hi", each with CR LF, the entries are 1
      // to 3, so the range is 1 to 4. Later literals are still added to the list but do not move
      // the range.
      if (literalFirst_ < 0) {
        literalFirst_ = first;
        literalEnd_ = fullResult_->Count();
      }
    }
  }
}

// A line break in Value would end the command and start a second one, so such a value is refused
// before anything is sent. The result is then empty, which callers comparing with "OK" take as
// failure, while FullResult still holds the previous reply.
std::string TIMAPSend::IMAPcommand(const std::string& Value) {
  if (HasLineBreak(Value)) return "";
  char tag[16];
  std::snprintf(tag, sizeof tag, "T%04d", ++tagCount_);
  tag_ = tag;
  sock_->SendString(tag_ + " " + Value + "\r\n");
  return sock_->LastError() == 0 ? readResult() : "";
}

// Sends a command whose last argument is a literal, in two steps: the line with the byte count,
// then the data once the server agrees. Data goes out with CR LF after each line, so the lines
// "Hi" and "" make 6 bytes and the command ends in {6}.
std::string TIMAPSend::IMAPuploadCommand(std::string Value, TStrings* Data) {
  if (HasLineBreak(Value)) return "";
  std::string literal;
  for (int i = 0; i < Data->Count(); ++i) literal += Data->Get(i) + "\r\n";
  char tag[16];
  std::snprintf(tag, sizeof tag, "T%04d", ++tagCount_);
  tag_ = tag;
  sock_->SendString(tag_ + " " + Value + " {" + std::to_string(literal.size()) + "}\r\n");
  // The server's "+" continuation asks for the literal.
  std::string go;
  {
    // The block ends this exchange before readResult opens its own on the same socket.
    const TChannelExchange exchange(*sock_, Timeout, kMaxReplyLine);
    go = sock_->RecvString(Timeout);
  }
  // Without a continuation the literal must not be sent, since the server would read its lines as
  // commands. A tagged answer here is a refusal, and its first two letters, such as NO, are
  // returned.
  if (sock_->LastError() != 0 || go.empty() || go[0] != '+') {
    resultString_ = go;
    return go.rfind(tag_ + " ", 0) == 0 ? UpperText(go.substr(tag_.size() + 1, 2)) : "";
  }
  // The line end after the literal closes the command and is not part of the announced size.
  sock_->SendString(literal + "\r\n");
  return sock_->LastError() == 0 ? readResult() : "";
}

bool TIMAPSend::Capability() {
  imapCap_->Clear();
  if (!ok("CAPABILITY")) return false;
  for (int i = 0; i < fullResult_->Count(); ++i) {
    const std::string line = fullResult_->Get(i);
    if (UpperText(line).rfind("* CAPABILITY ", 0) != 0) continue;
    // 13 is the length of "* CAPABILITY ". The comparison is made in upper case, but the items are
    // cut from the original line and keep the server's spelling. The test of end against at below
    // skips the empty items that doubled spaces would give.
    std::string rest = line.substr(13);
    std::size_t at = 0;
    while (at < rest.size()) {
      auto end = rest.find(' ', at);
      if (end == std::string::npos) end = rest.size();
      if (end > at) imapCap_->Add(rest.substr(at, end - at));
      at = end + 1;
    }
  }
  return true;
}

std::string TIMAPSend::FindCap(const std::string& Value) { return FindCapability(imapCap_.get(), Value); }

// Each step depends on the one before: the server speaks first, its capabilities say whether
// STARTTLS is offered, and the password goes out last. If TLS is asked for and offered but fails,
// Login ends before the password is sent.
bool TIMAPSend::Login() {
  authDone_ = false;
  selectedFolder_.clear();
  if (!connectTarget(sock_.get(), FullSSL)) return false;
  tag_ = "*";
  {
    const TChannelExchange greeting(*sock_, Timeout, kMaxReplyLine);
    resultString_ = sock_->RecvString(Timeout);
  }
  // Only an OK greeting is accepted; a server that greets with BYE or PREAUTH makes Login fail.
  if (sock_->LastError() != 0 || UpperText(resultString_).rfind("* OK", 0) != 0) return false;
  if (!Capability()) return false;
  if (AutoTLS && !FullSSL && !FindCap("STARTTLS").empty() && !StartTLS()) return false;
  authDone_ = ok("LOGIN " + QuotedString(UserName) + " " + QuotedString(Password));
  // Servers may offer more once the user is known, so the list is read again; whether this
  // succeeds does not change the result.
  if (authDone_) Capability();
  return authDone_;
}

bool TIMAPSend::StartTLS() {
  if (!ok("STARTTLS")) return false;
  // Whatever arrived before the handshake came in plain text and must not be read afterwards as if
  // it were part of the encrypted session. For the same reason the capabilities are asked for
  // again once TLS is up.
  sock_->LineBuffer.clear();
  sock_->SSLDoConnect();
  return sock_->LastError() == 0 && Capability();
}

// The socket is closed even if the server refuses or does not answer; the result tells only how
// the command went.
bool TIMAPSend::Logout() {
  const bool done = ok("LOGOUT");
  sock_->CloseSocket();
  return done;
}

bool TIMAPSend::NoOp() { return ok("NOOP"); }

// Shared by LIST and LSUB, whose reply lines have the same form. FolderList is emptied first, so
// after a failure it holds no old names.
bool TIMAPSend::listFolders(const std::string& Command, TStrings* FolderList) {
  FolderList->Clear();
  if (!ok(Command)) return false;
  for (int i = 0; i < fullResult_->Count(); ++i) {
    const std::string line = TrimText(fullResult_->Get(i));
    if (line.rfind("* ", 0) != 0) continue;
    // The name is the last item: quoted, or an atom.
    std::string name;
    if (!line.empty() && line.back() == '"') {
      // The search starts one character before the closing quote, so it finds the opening one. A
      // line ending in "Sent Items" in quotes gives Sent Items, space included, where the branch
      // below would stop at the last space.
      const auto open = line.rfind('"', line.size() - 2);
      name = line.substr(open + 1, line.size() - open - 2);
    } else {
      name = line.substr(line.rfind(' ') + 1);
    }
    FolderList->Add(name);
  }
  return true;
}

bool TIMAPSend::List(const std::string& FromFolder, TStrings* FolderList) {
  // The star matches folders at every depth below FromFolder; ListSearch lets the caller give the
  // pattern instead.
  return listFolders("LIST " + QuotedString(FromFolder) + " *", FolderList);
}
bool TIMAPSend::ListSearch(const std::string& FromFolder, const std::string& Search, TStrings* FolderList) {
  return listFolders("LIST " + QuotedString(FromFolder) + " " + QuotedString(Search), FolderList);
}
bool TIMAPSend::ListSubscribed(const std::string& FromFolder, TStrings* FolderList) {
  return listFolders("LSUB " + QuotedString(FromFolder) + " *", FolderList);
}
bool TIMAPSend::ListSearchSubscribed(const std::string& FromFolder, const std::string& Search, TStrings* FolderList) {
  return listFolders("LSUB " + QuotedString(FromFolder) + " " + QuotedString(Search), FolderList);
}

bool TIMAPSend::CreateFolder(const std::string& FolderName) { return ok("CREATE " + QuotedString(FolderName)); }
bool TIMAPSend::DeleteFolder(const std::string& FolderName) { return ok("DELETE " + QuotedString(FolderName)); }
bool TIMAPSend::RenameFolder(const std::string& FolderName, const std::string& NewFolderName) {
  return ok("RENAME " + QuotedString(FolderName) + " " + QuotedString(NewFolderName));
}
bool TIMAPSend::SubscribeFolder(const std::string& FolderName) { return ok("SUBSCRIBE " + QuotedString(FolderName)); }
bool TIMAPSend::UnsubscribeFolder(const std::string& FolderName) {
  return ok("UNSUBSCRIBE " + QuotedString(FolderName));
}

bool TIMAPSend::select(const std::string& Command, const std::string& FolderName) {
  // Reset before the command because a failed SELECT leaves the server with no folder selected,
  // even if one was open before.
  selectedFolder_.clear();
  selectedCount_ = selectedRecent_ = selectedUIDvalidity_ = 0;
  if (!ok(Command + " " + QuotedString(FolderName))) return false;
  selectedFolder_ = FolderName;
  for (int i = 0; i < fullResult_->Count(); ++i) {
    const std::string line = UpperText(fullResult_->Get(i));
    int number = 0;
    // sscanf returns 1 as soon as the number is read, even if the word after it differs: "* 3
    // RECENT" passes this test too. The search for the word is what tells the two counts apart.
    if (std::sscanf(line.c_str(), "* %d EXISTS", &number) == 1 && line.find("EXISTS") != std::string::npos)
      selectedCount_ = number;
    else if (std::sscanf(line.c_str(), "* %d RECENT", &number) == 1 && line.find("RECENT") != std::string::npos)
      selectedRecent_ = number;
    else if (const auto at = line.find("[UIDVALIDITY "); at != std::string::npos)
      selectedUIDvalidity_ = std::atoi(line.c_str() + at + 13);
  }
  return true;
}

bool TIMAPSend::SelectFolder(const std::string& FolderName) { return select("SELECT", FolderName); }
bool TIMAPSend::SelectROFolder(const std::string& FolderName) { return select("EXAMINE", FolderName); }
// In a folder opened for writing, CLOSE also removes the messages marked as deleted.
bool TIMAPSend::CloseFolder() { return ok("CLOSE"); }

// Value names a single status item, as it is both sent and searched for in the reply: with
// "messages", a reply ending in (MESSAGES 231) gives 231. A failed command and a missing item both
// give -1, so 0 is a real count.
int TIMAPSend::StatusFolder(const std::string& FolderName, const std::string& Value) {
  if (!ok("STATUS " + QuotedString(FolderName) + " (" + Value + ")")) return -1;
  for (int i = 0; i < fullResult_->Count(); ++i) {
    const std::string line = UpperText(fullResult_->Get(i));
    const auto at = line.find(UpperText(Value) + " ");
    if (line.rfind("* STATUS", 0) == 0 && at != std::string::npos)
      return std::atoi(line.c_str() + at + Value.size() + 1);
  }
  return -1;
}

bool TIMAPSend::ExpungeFolder() { return ok("EXPUNGE"); }
bool TIMAPSend::CheckFolder() { return ok("CHECK"); }

bool TIMAPSend::AppendMess(const std::string& ToFolder, TStrings* Mess) {
  return IMAPuploadCommand("APPEND " + QuotedString(ToFolder), Mess) == "OK";
}

// With UID set, MessID is a unique id and the command becomes, for example, "UID FETCH 42
// (FLAGS)"; otherwise it is the message's position in the folder, which shifts when earlier
// messages are removed.
std::string TIMAPSend::messageCommand(const std::string& Command, int MessID, const std::string& Rest) {
  return IMAPcommand((UID ? "UID " : "") + Command + " " + std::to_string(MessID) + " " + Rest);
}

// Takes the value after Name from the first line that has it. From "* 12 FETCH (RFC822.SIZE 4096)"
// it gives 4096, ending at the bracket; a value in brackets, as in (FLAGS (\Seen \Answered)), is
// returned without them. No match gives an empty string.
std::string TIMAPSend::fetchItem(const std::string& Name) {
  for (int i = 0; i < fullResult_->Count(); ++i) {
    const std::string line = fullResult_->Get(i);
    const auto at = UpperText(line).find(UpperText(Name) + " ");
    if (at == std::string::npos) continue;
    std::string rest = line.substr(at + Name.size() + 1);
    if (!rest.empty() && rest[0] == '(') return rest.substr(1, rest.find(')') - 1);
    return rest.substr(0, rest.find_first_of(" )"));
  }
  return "";
}

// Only marks the message; ExpungeFolder removes it. The .SILENT form asks the server not to send
// the new flags back.
bool TIMAPSend::DeleteMess(int MessID) { return messageCommand("STORE", MessID, "+FLAGS.SILENT (\\Deleted)") == "OK"; }

// An OK alone is not enough: a server may answer OK without data, as for a unique id that does not
// exist, so a literal is required too. The range is set by readResult and holds only until the
// next command.
bool TIMAPSend::FetchMess(int MessID, TStrings* Mess) {
  Mess->Clear();
  if (messageCommand("FETCH", MessID, "(RFC822)") != "OK" || literalFirst_ < 0) return false;
  // The message is the reply's literal; untagged news the server adds after
  // it (a mailbox that grew, changed flags) is no part of it.
  for (int i = literalFirst_; i < literalEnd_; ++i) Mess->Add(fullResult_->Get(i));
  // Drops at most one empty line at the end, so other blank lines closing the message stay.
  if (Mess->Count() > 0 && Mess->Get(Mess->Count() - 1).empty()) Mess->Delete(Mess->Count() - 1);
  return true;
}

// Unlike FetchMess it strips every empty line at the end, since the one that separates header from
// body comes with the literal.
bool TIMAPSend::FetchHeader(int MessID, TStrings* Headers) {
  Headers->Clear();
  if (messageCommand("FETCH", MessID, "(RFC822.HEADER)") != "OK" || literalFirst_ < 0) return false;
  for (int i = literalFirst_; i < literalEnd_; ++i) Headers->Add(fullResult_->Get(i));
  while (Headers->Count() > 0 && Headers->Get(Headers->Count() - 1).empty()) Headers->Delete(Headers->Count() - 1);
  return true;
}

// Gives -1 when the command fails or the reply has no size, so 0 stays a possible size.
int TIMAPSend::MessageSize(int MessID) {
  if (messageCommand("FETCH", MessID, "(RFC822.SIZE)") != "OK") return -1;
  const std::string size = fetchItem("RFC822.SIZE");
  return size.empty() ? -1 : std::atoi(size.c_str());
}

bool TIMAPSend::CopyMess(int MessID, const std::string& ToFolder) {
  return messageCommand("COPY", MessID, QuotedString(ToFolder)) == "OK";
}

// Criteria goes out as written, so the caller quotes its strings. The numbers found are unique ids
// when UID is set and positions otherwise, which fits the other message methods as long as UID is
// not changed in between.
bool TIMAPSend::SearchMess(const std::string& Criteria, TStrings* FoundMess) {
  FoundMess->Clear();
  if (IMAPcommand((UID ? "UID SEARCH " : "SEARCH ") + Criteria) != "OK") return false;
  for (int i = 0; i < fullResult_->Count(); ++i) {
    const std::string line = fullResult_->Get(i);
    if (UpperText(line).rfind("* SEARCH", 0) != 0) continue;
    // 8 is the length of "* SEARCH", without the space after it, so a reply with no matches is
    // accepted as well. "* SEARCH 2 84" leaves " 2 84"; the leading space makes an empty item that
    // is skipped, and 2 and 84 are added.
    std::string rest = line.substr(8);
    std::size_t at = 0;
    while (at < rest.size()) {
      auto end = rest.find(' ', at);
      if (end == std::string::npos) end = rest.size();
      if (end > at) FoundMess->Add(rest.substr(at, end - at));
      at = end + 1;
    }
  }
  return true;
}

// Replaces the whole set of flags, while AddFlagsMess and DelFlagsMess change only those named.
// Flags are separated by spaces, without the outer brackets.
bool TIMAPSend::SetFlagsMess(int MessID, const std::string& Flags) {
  return messageCommand("STORE", MessID, "FLAGS.SILENT (" + Flags + ")") == "OK";
}
bool TIMAPSend::AddFlagsMess(int MessID, const std::string& Flags) {
  return messageCommand("STORE", MessID, "+FLAGS.SILENT (" + Flags + ")") == "OK";
}
bool TIMAPSend::DelFlagsMess(int MessID, const std::string& Flags) {
  return messageCommand("STORE", MessID, "-FLAGS.SILENT (" + Flags + ")") == "OK";
}

// True with empty Flags means that the message has none or that the reply did not list them.
bool TIMAPSend::GetFlagsMess(int MessID, std::string& Flags) {
  Flags.clear();
  if (messageCommand("FETCH", MessID, "(FLAGS)") != "OK") return false;
  Flags = fetchItem("FLAGS");
  return true;
}

// Turns a position in the folder into a unique id. The command is built directly and not through
// messageCommand, so MessID is a position whatever the UID field says; the parameter UID hides
// that field here. A reply without the item gives True with 0.
bool TIMAPSend::GetUID(int MessID, int& UID) {
  UID = 0;
  if (IMAPcommand("FETCH " + std::to_string(MessID) + " UID") != "OK") return false;
  UID = std::atoi(fetchItem("UID").c_str());
  return true;
}
