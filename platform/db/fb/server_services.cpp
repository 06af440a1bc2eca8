/*
 * Talks to the Firebird service manager: attaches to it, sends it tasks as byte blocks and decodes
 * the byte blocks it answers with. A service must be attached before a task is started or an
 * answer is read. Tasks take one of two paths: ServiceStart sends what the class's startRequest
 * builds and returns at once, leaving the output to be read afterwards, while configuration
 * changes, user edits and limbo repairs go through runToEnd, which returns after the output has
 * been drained. Both paths meet in startTask, and the answers come through query.
 */
#include "platform/db/fb/server_services.h"

#include <cctype>
#include <chrono>
#include <thread>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/fb/fb_client_library.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/sql_monitor.h"
#include "platform/db/fb/param_lines.h"

// The classes that serve only as bases here are registered with nullptr in place of a creating
// function. The others get one that builds the object without an owner.
VELKO_CLASS_DEFINE(TIBCustomService, TComponent, nullptr)
VELKO_CLASS_DEFINE(TIBControlService, TIBCustomService, nullptr)
VELKO_CLASS_DEFINE(TIBControlAndQueryService, TIBControlService, nullptr)
VELKO_CLASS_DEFINE(TIBConfigService, TIBControlService,
                   [] { return static_cast<TObject*>(new TIBConfigService(nullptr)); })
VELKO_CLASS_DEFINE(TIBStatisticalService, TIBControlAndQueryService,
                   [] { return static_cast<TObject*>(new TIBStatisticalService(nullptr)); })
VELKO_CLASS_DEFINE(TIBLogService, TIBControlAndQueryService,
                   [] { return static_cast<TObject*>(new TIBLogService(nullptr)); })
VELKO_CLASS_DEFINE(TIBBackupRestoreService, TIBControlAndQueryService, nullptr)
VELKO_CLASS_DEFINE(TIBBackupService, TIBBackupRestoreService,
                   [] { return static_cast<TObject*>(new TIBBackupService(nullptr)); })
VELKO_CLASS_DEFINE(TIBRestoreService, TIBBackupRestoreService,
                   [] { return static_cast<TObject*>(new TIBRestoreService(nullptr)); })
VELKO_CLASS_DEFINE(TLimboTransactionInfo, TObject, [] { return static_cast<TObject*>(new TLimboTransactionInfo); })
VELKO_CLASS_DEFINE(TIBValidationService, TIBControlAndQueryService,
                   [] { return static_cast<TObject*>(new TIBValidationService(nullptr)); })
VELKO_CLASS_DEFINE(TUserInfo, TObject, [] { return static_cast<TObject*>(new TUserInfo); })
VELKO_CLASS_DEFINE(TIBSecurityService, TIBControlAndQueryService,
                   [] { return static_cast<TObject*>(new TIBSecurityService(nullptr)); })

namespace {
constexpr const char* protocolNames[] = {"TCP", "SPX", "NamedPipe", "Local"};
constexpr const char* outputBufferNames[] = {"ByLine", "ByChunk"};
constexpr const char* propertyOptionNames[] = {"Database",         "License", "LicenseMask",
                                               "ConfigParameters", "Version", "DBAlias"};
constexpr const char* shutdownModeNames[] = {"Forced", "DenyTransaction", "DenyAttachment"};
// The option names here and the flag tables in the startRequest methods follow the same order. An
// option added, removed or moved in one must change in the other too, or a set element would send
// another option's flag.
constexpr const char* statOptionNames[] = {"DataPages", "DbLog", "HeaderPages", "IndexPages", "SystemRelations"};
constexpr const char* backupOptionNames[] = {"IgnoreChecksums",     "IgnoreLimbo",     "MetadataOnly",
                                             "NoGarbageCollection", "OldMetadataDesc", "NonTransportable",
                                             "ConvertExtTables"};
constexpr const char* restoreOptionNames[] = {
    "DeactivateIndexes", "NoShadow", "NoValidityCheck", "OneRelationAtATime", "Replace", "CreateNewDB", "UseAllSpace"};
constexpr const char* validateOptionNames[] = {"LimboTransactions", "CheckDB",     "IgnoreChecksum",
                                               "KillShadows",       "MendDB",      "SweepDB",
                                               "ValidateDB",        "ValidateFull"};
constexpr const char* transactionStateNames[] = {"LimboState", "CommitState", "RollbackState", "UnknownState"};
constexpr const char* transactionAdviseNames[] = {"CommitAdvise", "RollbackAdvise", "UnknownAdvise"};
constexpr const char* securityActionNames[] = {"ActionAddUser", "ActionDeleteUser", "ActionModifyUser",
                                               "ActionDisplayUser"};
constexpr const char* securityModifyNames[] = {"ModifyFirstName", "ModifyMiddleName", "ModifyLastName",
                                               "ModifyUserId",    "ModifyGroupId",    "ModifyPassword"};

// Request parts: a code with a 2-byte length and text, with 4 bytes, or alone.
void addText(std::string& Block, char Code, const std::string& Value) {
  // The length has two bytes, so 65535 is the longest text it can describe.
  if (Value.size() > 0xFFFF) throw EIBError("A service parameter is too long");
  Block += Code;
  // The low byte goes first: a text of 300 bytes (0x012C) is written with the length bytes 2C 01.
  Block += char(Value.size() & 0xFF);
  Block += char(Value.size() >> 8);
  Block += Value;
}
void addNumber(std::string& Block, char Code, std::uint32_t Value) {
  Block += Code;
  // Also low byte first, and always four bytes: 20000 (0x4E20) becomes 20 4E 00 00.
  for (int i = 0; i < 4; ++i) Block += char((Value >> (8 * i)) & 0xFF);
}
// For the properties whose value is a single byte. The server tells the forms apart by the code
// alone, so a code must be used with the form it expects.
void addByte(std::string& Block, char Code, unsigned char Value) {
  Block += Code;
  Block += char(Value);
}


// The native bits of a script-visible set of options, through a table of
// the server's flag per element.
template <class E, std::size_t N>
std::uint32_t flagsOf(TSetOf<E> Options, const std::uint32_t (&Flags)[N]) {
  // Element i of the set selects Flags[i]: with elements 0 and 2 in the set the result is Flags[0]
  // | Flags[2], and an empty set gives 0.
  std::uint32_t flags = 0;
  for (std::size_t i = 0; i < N; ++i)
    if (Options.Contains(E(i))) flags |= Flags[i];
  return flags;
}

// "name" or "name=number" of a file list line.
std::pair<std::string, std::uint32_t> fileAndSize(const std::string& Line) {
  const auto equals = Line.find('=');
  // A size of 0 means that none was given; the callers then leave the length part out of the
  // request.
  if (equals == std::string::npos) return {TrimmedBlanks(Line), 0};
  // "a.fbk = 2000" gives "a.fbk" and 2000. The text after the "=" has to begin with a number:
  // std::stoul throws its own standard exception otherwise, not an EIBError.
  return {TrimmedBlanks(Line.substr(0, equals)), std::uint32_t(std::stoul(TrimmedBlanks(Line.substr(equals + 1))))};
}
}  // namespace

// constinit has these records filled in before any dynamic initialization runs, so they can be
// used during static start-up whatever the order of the files. A set's record holds the address of
// its element type's record.
constinit const TTypeInfo TI_TProtocol = EnumTypeInfo("TProtocol", protocolNames);
constinit const TTypeInfo TI_TOutputBufferOption = EnumTypeInfo("TOutputBufferOption", outputBufferNames);
constinit const TTypeInfo TI_TPropertyOption = EnumTypeInfo("TPropertyOption", propertyOptionNames);
constinit const TTypeInfo TI_TPropertyOptions = SetTypeInfo("TPropertyOptions", &TI_TPropertyOption);
constinit const TTypeInfo TI_TShutdownMode = EnumTypeInfo("TShutdownMode", shutdownModeNames);
constinit const TTypeInfo TI_TStatOption = EnumTypeInfo("TStatOption", statOptionNames);
constinit const TTypeInfo TI_TStatOptions = SetTypeInfo("TStatOptions", &TI_TStatOption);
constinit const TTypeInfo TI_TBackupOption = EnumTypeInfo("TBackupOption", backupOptionNames);
constinit const TTypeInfo TI_TBackupOptions = SetTypeInfo("TBackupOptions", &TI_TBackupOption);
constinit const TTypeInfo TI_TRestoreOption = EnumTypeInfo("TRestoreOption", restoreOptionNames);
constinit const TTypeInfo TI_TRestoreOptions = SetTypeInfo("TRestoreOptions", &TI_TRestoreOption);
constinit const TTypeInfo TI_TValidateOption = EnumTypeInfo("TValidateOption", validateOptionNames);
constinit const TTypeInfo TI_TValidateOptions = SetTypeInfo("TValidateOptions", &TI_TValidateOption);
constinit const TTypeInfo TI_TTransactionState = EnumTypeInfo("TTransactionState", transactionStateNames);
constinit const TTypeInfo TI_TTransactionAdvise = EnumTypeInfo("TTransactionAdvise", transactionAdviseNames);
constinit const TTypeInfo TI_TSecurityAction = EnumTypeInfo("TSecurityAction", securityActionNames);
constinit const TTypeInfo TI_TSecurityModifyParam = EnumTypeInfo("TSecurityModifyParam", securityModifyNames);
constinit const TTypeInfo TI_TSecurityModifyParams = SetTypeInfo("TSecurityModifyParams", &TI_TSecurityModifyParam);

using namespace Published;

VELKO_PUBLISH(TIBCustomService) {
  using C = TIBCustomService;
  // Fields are bound to the member itself, while properties go through their methods. Setting
  // Params therefore assigns to the list the service already has, and setting Active runs
  // SetActive instead of just changing a flag.
  P.List({
      Field("ServerName", &TI_AnsiString, &C::ServerName),
      Field("Protocol", &TI_TProtocol, &C::Protocol),
      Property("Params", ClassTypeInfo(TStrings::StaticClass()), &C::Params, &C::SetParams),
      Field("LoginPrompt", &TI_Boolean, &C::LoginPrompt),
      Field("TraceFlags", &TI_TTraceFlags, &C::TraceFlags),
      Property("Active", &TI_Boolean, &C::Active, &C::SetActive),
  });
}
VELKO_PUBLISH(TIBControlService) {}
VELKO_PUBLISH(TIBControlAndQueryService) {}
VELKO_PUBLISH(TIBConfigService) { P.List({Field("DatabaseName", &TI_AnsiString, &TIBConfigService::DatabaseName)}); }
VELKO_PUBLISH(TIBStatisticalService) {
  using C = TIBStatisticalService;
  P.List({Field("DatabaseName", &TI_AnsiString, &C::DatabaseName), Field("Options", &TI_TStatOptions, &C::Options)});
}
VELKO_PUBLISH(TIBLogService) {}
VELKO_PUBLISH(TIBBackupRestoreService) { P.List({Field("Verbose", &TI_Boolean, &TIBBackupRestoreService::Verbose)}); }
VELKO_PUBLISH(TIBBackupService) {
  using C = TIBBackupService;
  P.List({
      Field("DatabaseName", &TI_AnsiString, &C::DatabaseName),
      Property("BackupFile", ClassTypeInfo(TStrings::StaticClass()), &C::BackupFile, &C::SetBackupFile),
      Field("Options", &TI_TBackupOptions, &C::Options),
      Field("BlockingFactor", &TI_LongInt, &C::BlockingFactor),
  });
}
VELKO_PUBLISH(TIBRestoreService) {
  using C = TIBRestoreService;
  // Unlike in the other services, DatabaseName is a list here, because a restored database may be
  // spread over several files, each with its own size.
  P.List({
      Property("DatabaseName", ClassTypeInfo(TStrings::StaticClass()), &C::DatabaseName, &C::SetDatabaseName),
      Property("BackupFile", ClassTypeInfo(TStrings::StaticClass()), &C::BackupFile, &C::SetBackupFile),
      Field("Options", &TI_TRestoreOptions, &C::Options),
      Field("PageSize", &TI_LongInt, &C::PageSize),
      Field("PageBuffers", &TI_LongInt, &C::PageBuffers),
  });
}
VELKO_PUBLISH(TLimboTransactionInfo) {}
VELKO_PUBLISH(TIBValidationService) {
  using C = TIBValidationService;
  P.List(
      {Field("DatabaseName", &TI_AnsiString, &C::DatabaseName), Field("Options", &TI_TValidateOptions, &C::Options)});
}
VELKO_PUBLISH(TUserInfo) {}
VELKO_PUBLISH(TIBSecurityService) {
  using C = TIBSecurityService;
  P.List({
      Field("UserName", &TI_AnsiString, &C::UserName),
      Field("FirstName", &TI_AnsiString, &C::FirstName),
      Field("MiddleName", &TI_AnsiString, &C::MiddleName),
      Field("LastName", &TI_AnsiString, &C::LastName),
      Field("UserID", &TI_LongInt, &C::UserID),
      Field("GroupID", &TI_LongInt, &C::GroupID),
      Field("Password", &TI_AnsiString, &C::Password),
  });
}

// ---- TIBCustomService

TIBCustomService::TIBCustomService(TComponent* AOwner)
    : TComponent(AOwner), params_(std::make_unique<TStringList>()) {}

// Detach throws when the server reports an error, and an exception that leaves a destructor ends
// the program.
TIBCustomService::~TIBCustomService() {
  try {
    Detach();
  } catch (...) {
    // A destructor cannot report a failed detach.
  }
}

void TIBCustomService::SetParams(TStrings* Value) { params_->Assign(Value); }

std::string TIBCustomService::ServiceParamBySPB(int Index) const {
  const auto found = extraParams_.find(Index);
  // An empty result means that the code is not set, since an empty value is never stored.
  return found == extraParams_.end() ? std::string() : found->second;
}

void TIBCustomService::SetServiceParamBySPB(int Index, const std::string& Value) {
  // The code is sent as one byte, which gives the upper limit.
  if (Index <= 0 || Index > 255) throw EIBError("Service parameter code out of range: " + std::to_string(Index));
  // Setting an empty value takes the parameter out of the login block altogether.
  if (Value.empty()) extraParams_.erase(Index);
  else extraParams_[Index] = Value;
}

std::string TIBCustomService::attachBlock() const {
  // Texts in service requests are UTF-8, as everywhere in this layer.
  std::string block{char(isc_spb_version), char(isc_spb_current_version), char(isc_spb_utf8_filename), 0};
  auto add = [&block](int Code, const std::string& Value) {
    // Here the length is a single byte, unlike the two bytes addText writes in task requests.
    // "user=SYSDBA" becomes the user name code, 6 and the six letters.
    if (Value.size() > 255) throw EIBError("A service login parameter is too long");
    block += char(Code);
    block += char(Value.size());
    block += Value;
  };
  for (const auto& [name, value] : ParamLines(*params_)) {
    // ParamLines has already put the names in lower case, so "User_Name" matches as well. An
    // unknown name stops the attach instead of being dropped silently.
    if (name == "user_name" || name == "user") add(isc_spb_user_name, value);
    else if (name == "password") add(isc_spb_password, value);
    else if (name == "sql_role_name") add(isc_spb_sql_role_name, value);
    else throw EIBError("Unknown service parameter: " + name);
  }
  // These are added after the Params lines and are not compared with them, so a code given in both
  // places is sent twice.
  for (const auto& [code, value] : extraParams_) add(code, value);
  return block;
}

std::string TIBCustomService::serviceName() const {
  // An empty ServerName means the local manager whatever Protocol says, so the protocol check
  // below concerns named servers only. ServerName "db1" over TCP gives "db1:service_mgr".
  if (Protocol == TProtocol::Local || ServerName.empty()) return "service_mgr";
  if (Protocol != TProtocol::TCP) throw EIBError("Only TCP and local service connections exist on this platform");
  return ServerName + ":service_mgr";
}

void TIBCustomService::Attach() {
  // Attaching an attached service does nothing, so changes to Params or ServerName take effect
  // only after a Detach.
  if (Active()) return;
  const TFbClient& c = FbClient();
  // Both are built before the client library is called, so wrong settings throw without a
  // connection being tried.
  const std::string name = serviceName();
  const std::string block = attachBlock();
  ISC_STATUS_ARRAY status{};
  isc_svc_handle handle = 0;
  // The 0 before the name is its length and tells the client library that the name ends with a
  // zero byte.
  c.service_attach(status, 0, name.c_str(), &handle, static_cast<unsigned short>(block.size()), block.data());
  IBCheck(c, status);
  // The members are set only after the status check, so a failed attach leaves them as they were.
  // The client is remembered because Detach and the later calls must use the library that made the
  // handle.
  client_ = &c;
  handle_ = handle;
  // Only the service's address is traced, as the login block may hold a password.
  if (MonitorWants(TraceFlags, tfService)) MonitorText(tfService, Name() + ": [Attach] " + name);
}

void TIBCustomService::Detach() {
  if (!Active()) return;
  ISC_STATUS_ARRAY status{};
  client_->service_detach(status, &handle_);
  // The handle is cleared before the status is checked, so a detach that fails does not leave an
  // old handle behind for later calls.
  handle_ = 0;
  IBCheck(*client_, status);
  if (MonitorWants(TraceFlags, tfService)) MonitorText(tfService, Name() + ": [Detach]");
}

void TIBCustomService::CheckActive() const {
  if (!Active()) throw EIBError("The service " + Name() + " is not attached");
}

const TFbClient& TIBCustomService::client() const {
  // The calls below get the client library through here, so using a service that is not attached
  // throws before the library is reached.
  CheckActive();
  return *client_;
}

void TIBCustomService::startTask(const std::string& Request, const char* What) {
  const TFbClient& c = client();
  ISC_STATUS_ARRAY status{};
  // The manager may still be closing the attachment's previous task after it
  // said the task ended; it answers "busy" until then, so the start is tried
  // again for a bounded while.
  constexpr ISC_STATUS kServiceInUse = 335544716;
  for (int attempt = 0;; ++attempt) {
    // The result of the previous attempt must not decide about this one.
    status[0] = status[1] = 0;
    c.service_start(status, &handle_, nullptr, static_cast<unsigned short>(Request.size()), Request.data());
    // Any other result, success included, leaves the loop at once. A manager that stays busy is
    // asked again for about 5 seconds (250 waits of 20 ms); after that its "busy" status is raised
    // as an error below.
    if (status[1] != kServiceInUse || attempt == 250) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  IBCheck(c, status);
  // The task is named, never its parameters: a user's password travels in them.
  if (MonitorWants(TraceFlags, tfService)) MonitorText(tfService, Name() + ": [Start] " + What);
}

std::string TIBCustomService::query(const std::string& Items, std::size_t Size) {
  const TFbClient& c = client();
  // The answer comes back at its full Size, zero-filled where the server wrote nothing. Callers
  // must check the item byte at the front and then go by the lengths inside, not by the size of
  // the string. Size is passed on as an unsigned short, so it may not exceed 65535.
  std::string answer(Size, '\0');
  ISC_STATUS_ARRAY status{};
  c.service_query(status, &handle_, nullptr, 0, nullptr, static_cast<unsigned short>(Items.size()), Items.data(),
                  static_cast<unsigned short>(answer.size()), answer.data());
  IBCheck(c, status);
  return answer;
}

bool TIBCustomService::serviceRunning() {
  const std::string answer = query(std::string(1, char(isc_info_svc_running)), 64);
  // An answer that does not start with the requested item counts as "not running".
  if (answer[0] != char(isc_info_svc_running)) return false;
  // The number follows the item byte directly, four bytes without a length; anything but 0 means
  // that a task is running.
  return client().vax_integer(answer.data() + 1, 4) != 0;
}

void TIBCustomService::runToEnd(const std::string& Request, const char* What) {
  startTask(Request, What);
  // A task without useful output is done when the manager says so; its
  // error, if any, comes with that answer, so it is raised here.
  for (;;) {
    // The output itself is thrown away; it is read only to follow the task to its end.
    const std::string answer = query(std::string(1, char(isc_info_svc_to_eof)));
    if (answer[0] != char(isc_info_svc_to_eof)) break;
    // Bytes 1 and 2 hold the length of the text that follows. A length of 0 means no more output,
    // so the loop ends.
    if (client().vax_integer(answer.data() + 1, 2) == 0) break;
  }
  waitForTheEnd();
}

void TIBCustomService::waitForTheEnd() {
  // The manager runs one task per attachment: the next may start once this one is over.
  for (int wait = 0; wait < 500 && serviceRunning(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// ---- TIBControlService

void TIBControlService::ServiceStart() {
  const std::string request = startRequest();
  // Without this check a service that has nothing to start this way would send the server an empty
  // request.
  if (request.empty()) throw EIBError(std::string(taskName()) + " has no task to start");
  startTask(request, taskName());
  // Comes after startTask, so a start that throws does not reach it. Only the services with
  // readable output need to know that a new task began.
  if (auto* queried = dynamic_cast<TIBControlAndQueryService*>(this)) queried->taskStarted();
}

bool TIBControlService::IsServiceRunning() { return serviceRunning(); }

// ---- TIBControlAndQueryService

std::string TIBControlAndQueryService::readOutput(char Item) {
  // Once the end has been seen the server is not asked again. The flag is shared by GetNextLine
  // and GetNextChunk, so both stop together.
  if (eof_) return {};
  const std::string answer = query(std::string(1, Item), 32000);
  if (answer[0] != Item) {
    eof_ = true;
    return {};
  }
  // The answer is the item byte, two length bytes, the text from offset 3, and then a byte that
  // tells how the reading stopped. For "Hello" the length is 5 and that byte stands at offset 8.
  const auto length = std::size_t(client().vax_integer(answer.data() + 1, 2));
  std::string text = answer.substr(3, length);
  // A text that reaches the end of the buffer leaves no room for that byte; it is then treated as
  // a normal end of the answer.
  const char after = 3 + length < answer.size() ? answer[3 + length] : char(isc_info_end);
  // A line item with nothing in it and no more to come ends the output.
  if (length == 0 && after != char(isc_info_svc_timeout) && after != char(isc_info_truncated)) eof_ = true;
  // An empty text alone does not mean the end: after a timeout it is returned with eof_ still
  // false, and the caller has to ask again.
  return text;
}

std::string TIBControlAndQueryService::GetNextLine() { return readOutput(char(isc_info_svc_line)); }
std::string TIBControlAndQueryService::GetNextChunk() { return readOutput(char(isc_info_svc_to_eof)); }

// ---- TIBConfigService

void TIBConfigService::setProperty(const std::string& Parameter, const char* What) {
  // The shared path of the configuration methods: each encodes one property, and this puts the
  // action and the database in front of it. As the task is run to its end, a refusal by the server
  // is thrown from the method that asked for the change.
  if (DatabaseName.empty()) throw EIBError("The configuration service needs a DatabaseName");
  std::string request(1, char(isc_action_svc_properties));
  addText(request, isc_spb_dbname, DatabaseName);
  request += Parameter;
  runToEnd(request, What);
}

void TIBConfigService::ShutdownDatabase(TShutdownMode Options, int Wait) {
  std::string parameter;
  // The mode selects the code and Wait is sent as that code's number. A mode other than Forced and
  // DenyTransaction is sent as denying new attachments.
  const char code = Options == TShutdownMode::Forced            ? char(isc_spb_prp_shutdown_db)
                    : Options == TShutdownMode::DenyTransaction ? char(isc_spb_prp_deny_new_transactions)
                                                                : char(isc_spb_prp_deny_new_attachments);
  addNumber(parameter, code, std::uint32_t(Wait));
  setProperty(parameter, "Shutdown");
}

void TIBConfigService::SetSweepInterval(int Value) {
  std::string parameter;
  // For 20000 the part is the sweep code followed by 20 4E 00 00.
  addNumber(parameter, isc_spb_prp_sweep_interval, std::uint32_t(Value));
  setProperty(parameter, "Sweep interval");
}

void TIBConfigService::SetDBSqlDialect(int Value) {
  std::string parameter;
  addNumber(parameter, isc_spb_prp_set_sql_dialect, std::uint32_t(Value));
  setProperty(parameter, "SQL dialect");
}

void TIBConfigService::SetPageBuffers(int Value) {
  std::string parameter;
  addNumber(parameter, isc_spb_prp_page_buffers, std::uint32_t(Value));
  setProperty(parameter, "Page buffers");
}

void TIBConfigService::SetReserveSpace(bool Value) {
  std::string parameter;
  // True keeps space free on the data pages for later record versions; false lets the pages be
  // filled completely.
  addByte(parameter, isc_spb_prp_reserve_space, Value ? isc_spb_prp_res : isc_spb_prp_res_use_full);
  setProperty(parameter, "Reserve space");
}

void TIBConfigService::SetAsyncMode(bool Value) {
  std::string parameter;
  // True means that page writes are not forced to disk at once, which is faster but can lose them
  // when the machine fails.
  addByte(parameter, isc_spb_prp_write_mode, Value ? isc_spb_prp_wm_async : isc_spb_prp_wm_sync);
  setProperty(parameter, "Write mode");
}

void TIBConfigService::SetReadOnly(bool Value) {
  std::string parameter;
  addByte(parameter, isc_spb_prp_access_mode, Value ? isc_spb_prp_am_readonly : isc_spb_prp_am_readwrite);
  setProperty(parameter, "Access mode");
}

void TIBConfigService::ActivateShadow() {
  std::string parameter;
  // This is a flag under the general options code, not a property with a value of its own;
  // BringDatabaseOnline sends its flag the same way.
  addNumber(parameter, isc_spb_options, isc_spb_prp_activate);
  setProperty(parameter, "Activate shadow");
}

void TIBConfigService::BringDatabaseOnline() {
  std::string parameter;
  // Ends the state that ShutdownDatabase brought about.
  addNumber(parameter, isc_spb_options, isc_spb_prp_db_online);
  setProperty(parameter, "Online");
}

// ---- statistics and log

std::string TIBStatisticalService::startRequest() {
  if (DatabaseName.empty()) throw EIBError("The statistics service needs a DatabaseName");
  // In the order of TStatOption's names, as flagsOf picks the flags by position.
  static constexpr std::uint32_t flags[] = {isc_spb_sts_data_pages, isc_spb_sts_db_log, isc_spb_sts_hdr_pages,
                                            isc_spb_sts_idx_pages, isc_spb_sts_sys_relations};
  std::string request(1, char(isc_action_svc_db_stats));
  addText(request, isc_spb_dbname, DatabaseName);
  addNumber(request, isc_spb_options, flagsOf(Options, flags));
  return request;
}

// The server log belongs to no database, so the action byte is the whole request.
std::string TIBLogService::startRequest() { return std::string(1, char(isc_action_svc_get_fb_log)); }

// ---- backup and restore

TIBBackupService::TIBBackupService(TComponent* AOwner)
    : TIBBackupRestoreService(AOwner), backupFile_(std::make_unique<TStringList>()) {}
TIBBackupService::~TIBBackupService() {}
void TIBBackupService::SetBackupFile(TStrings* Value) { backupFile_->Assign(Value); }

std::string TIBBackupService::startRequest() {
  // Checked before anything is built, so an incomplete setup throws without the server being
  // asked.
  if (DatabaseName.empty() || backupFile_->Count() == 0)
    throw EIBError("The backup service needs a DatabaseName and a BackupFile");
  static constexpr std::uint32_t flags[] = {isc_spb_bkp_ignore_checksums, isc_spb_bkp_ignore_limbo,
                                            isc_spb_bkp_metadata_only,    isc_spb_bkp_no_garbage_collect,
                                            isc_spb_bkp_old_descriptions, isc_spb_bkp_non_transportable,
                                            isc_spb_bkp_convert};
  std::string request(1, char(isc_action_svc_backup));
  addText(request, isc_spb_dbname, DatabaseName);
  for (int i = 0; i < backupFile_->Count(); ++i) {
    const auto [file, length] = fileAndSize(backupFile_->Get(i));
    addText(request, isc_spb_bkp_file, file);
    // A length belongs to the file named just before it, so it must follow that file's part
    // directly. The lines "a.fbk=1000" and "b.fbk" give file a.fbk, length 1000, file b.fbk.
    if (length) addNumber(request, isc_spb_bkp_length, length);
  }
  // Zero or a negative value leaves the part out and the choice to the server.
  if (BlockingFactor > 0) addNumber(request, isc_spb_bkp_factor, std::uint32_t(BlockingFactor));
  // A code alone, without a value. It makes the server report its progress, which is read with
  // GetNextLine or GetNextChunk after ServiceStart.
  if (Verbose) request += char(isc_spb_verbose);
  addNumber(request, isc_spb_options, flagsOf(Options, flags));
  return request;
}

TIBRestoreService::TIBRestoreService(TComponent* AOwner)
    : TIBBackupRestoreService(AOwner),
      databaseName_(std::make_unique<TStringList>()),
      backupFile_(std::make_unique<TStringList>()) {}
TIBRestoreService::~TIBRestoreService() {}
void TIBRestoreService::SetDatabaseName(TStrings* Value) { databaseName_->Assign(Value); }
void TIBRestoreService::SetBackupFile(TStrings* Value) { backupFile_->Assign(Value); }

std::string TIBRestoreService::startRequest() {
  if (databaseName_->Count() == 0 || backupFile_->Count() == 0)
    throw EIBError("The restore service needs a DatabaseName and a BackupFile");
  static constexpr std::uint32_t flags[] = {isc_spb_res_deactivate_idx, isc_spb_res_no_shadow, isc_spb_res_no_validity,
                                            isc_spb_res_one_at_a_time,  isc_spb_res_replace,   isc_spb_res_create,
                                            isc_spb_res_use_all_space};
  std::string request(1, char(isc_action_svc_restore));
  // The files to read go in by name only. A size after "=" is dropped, yet it is still parsed and
  // must be a number, so the list used for the backup can be reused here.
  for (int i = 0; i < backupFile_->Count(); ++i)
    addText(request, isc_spb_bkp_file, fileAndSize(backupFile_->Get(i)).first);
  for (int i = 0; i < databaseName_->Count(); ++i) {
    const auto [file, length] = fileAndSize(databaseName_->Get(i));
    addText(request, isc_spb_dbname, file);
    // As in a backup, the length applies to the file just named.
    if (length) addNumber(request, isc_spb_res_length, length);
  }
  if (PageSize > 0) addNumber(request, isc_spb_res_page_size, std::uint32_t(PageSize));
  if (PageBuffers > 0) addNumber(request, isc_spb_res_buffers, std::uint32_t(PageBuffers));
  if (Verbose) request += char(isc_spb_verbose);
  addNumber(request, isc_spb_options, flagsOf(Options, flags));
  return request;
}

// ---- validation

TIBValidationService::~TIBValidationService() = default;

std::string TIBValidationService::startRequest() {
  if (DatabaseName.empty()) throw EIBError("The validation service needs a DatabaseName");
  // The order follows TValidateOption's names. The first flag asks for the list of limbo
  // transactions, which FetchLimboTransactionInfo reads once the task has been started.
  static constexpr std::uint32_t flags[] = {
      isc_spb_rpr_list_limbo_trans, isc_spb_rpr_check_db, isc_spb_rpr_ignore_checksum, isc_spb_rpr_kill_shadows,
      isc_spb_rpr_mend_db,          isc_spb_rpr_sweep_db, isc_spb_rpr_validate_db,     isc_spb_rpr_full};
  std::string request(1, char(isc_action_svc_repair));
  addText(request, isc_spb_dbname, DatabaseName);
  addNumber(request, isc_spb_options, flagsOf(Options, flags));
  return request;
}

TLimboTransactionInfo* TIBValidationService::LimboTransactionInfo(int Index) const {
  if (Index < 0 || Index >= int(limbo_.size())) throw EIBError("Limbo transaction index out of range");
  // The list keeps ownership. The pointer is valid until the next FetchLimboTransactionInfo, which
  // destroys the records.
  return limbo_[std::size_t(Index)].get();
}

void TIBValidationService::FetchLimboTransactionInfo() {
  // The old records go first, so an answer without the limbo item leaves an empty list, not an
  // outdated one.
  limbo_.clear();
  const std::string answer = query(std::string(1, char(isc_info_svc_limbo_trans)), 32000);
  if (answer[0] != char(isc_info_svc_limbo_trans)) return;
  const TFbClient& c = client();
  const auto total = std::size_t(c.vax_integer(answer.data() + 1, 2));
  std::size_t at = 3;
  // After the item byte and two length bytes come total bytes of entries; the end is also held
  // within the buffer.
  const std::size_t end = std::min(answer.size(), 3 + total);
  TLimboTransactionInfo* current = nullptr;
  // Reads a two-byte length and the text, then moves past both: with at = 10 and a length of 4,
  // the text is bytes 12 to 15 and at becomes 16.
  auto text = [&](std::string& Target) {
    const auto length = std::size_t(c.vax_integer(&answer[at], 2));
    Target = answer.substr(at + 2, length);
    at += 2 + length;
  };
  while (at < end) {
    const char item = answer[at++];
    switch (item) {
      case isc_spb_single_tra_id:
      case isc_spb_multi_tra_id:
        // Either of these items opens a new record, and the items after it describe that record
        // until the next one opens. The id is a four-byte number without a length.
        limbo_.push_back(std::make_unique<TLimboTransactionInfo>());
        current = limbo_.back().get();
        current->MultiDatabase = item == isc_spb_multi_tra_id;
        current->ID = int(c.vax_integer(&answer[at], 4));
        at += 4;
        break;
      case isc_spb_tra_host_site: text(current->HostSite); break;
      case isc_spb_tra_remote_site: text(current->RemoteSite); break;
      case isc_spb_tra_db_path: text(current->RemoteDatabasePath); break;
      case isc_spb_tra_state: {
        const char state = answer[at++];
        // State and advice are one byte each; a value not listed here becomes the Unknown element.
        current->State = state == isc_spb_tra_state_limbo      ? TTransactionState::LimboState
                         : state == isc_spb_tra_state_commit   ? TTransactionState::CommitState
                         : state == isc_spb_tra_state_rollback ? TTransactionState::RollbackState
                                                               : TTransactionState::UnknownState;
        break;
      }
      case isc_spb_tra_advise: {
        const char advise = answer[at++];
        current->Advise = advise == isc_spb_tra_advise_commit     ? TTransactionAdvise::CommitAdvise
                          : advise == isc_spb_tra_advise_rollback ? TTransactionAdvise::RollbackAdvise
                                                                  : TTransactionAdvise::UnknownAdvise;
        break;
      }
      // The number is not stored, but its four bytes must be passed over to reach the next item.
      case isc_spb_tra_id: at += 4; break;
      // The size of an unknown item cannot be told, so reading stops here and the records found so
      // far are kept.
      default: at = end; break;
    }
  }
}

void TIBValidationService::FixLimboTransactionErrors() {
  if (DatabaseName.empty()) throw EIBError("The validation service needs a DatabaseName");
  for (const auto& info : limbo_) {
    std::string request(1, char(isc_action_svc_repair));
    addText(request, isc_spb_dbname, DatabaseName);
    // Any Action other than these two rolls the transaction back. Fetching does not set Action, so
    // the caller has to choose it for each record before this call.
    const bool commit = info->Action == TACommit || info->Action == TACommitRetaining;
    addNumber(request, commit ? isc_spb_rpr_commit_trans : isc_spb_rpr_rollback_trans, std::uint32_t(info->ID));
    // Each transaction is a task of its own and is finished before the next starts. An error from
    // the server throws here and leaves the remaining transactions untouched.
    runToEnd(request, "Limbo transaction");
  }
}

// ---- security

TIBSecurityService::~TIBSecurityService() = default;

TUserInfo* TIBSecurityService::UserInfo(int Index) const {
  if (Index < 0 || Index >= int(users_.size())) throw EIBError("User information index out of range");
  // The pointer stays owned by the list and ends with the next DisplayUser or DisplayUsers.
  return users_[std::size_t(Index)].get();
}

std::string TIBSecurityService::userRequest(char Action, bool WithDetails) const {
  if (UserName.empty()) throw EIBError("The security service needs a UserName");
  std::string request(1, Action);
  addText(request, isc_spb_sec_username, UserName);
  // Deleting needs nothing but the name.
  if (!WithDetails) return request;
  // Empty texts and zero numbers are left out of the request, so ModifyUser changes only the
  // fields that are filled in and cannot clear a name or set an id back to 0.
  if (!Password.empty()) addText(request, isc_spb_sec_password, Password);
  if (!FirstName.empty()) addText(request, isc_spb_sec_firstname, FirstName);
  if (!MiddleName.empty()) addText(request, isc_spb_sec_middlename, MiddleName);
  if (!LastName.empty()) addText(request, isc_spb_sec_lastname, LastName);
  if (UserID) addNumber(request, isc_spb_sec_userid, std::uint32_t(UserID));
  if (GroupID) addNumber(request, isc_spb_sec_groupid, std::uint32_t(GroupID));
  return request;
}

void TIBSecurityService::AddUser() {
  if (Password.empty()) throw EIBError("A new user needs a Password");
  runToEnd(userRequest(isc_action_svc_add_user, true), "Add user");
}

void TIBSecurityService::DeleteUser() { runToEnd(userRequest(isc_action_svc_delete_user, false), "Delete user"); }

void TIBSecurityService::ModifyUser() { runToEnd(userRequest(isc_action_svc_modify_user, true), "Modify user"); }

void TIBSecurityService::DisplayUsers() {
  // Without a user name in the request the server lists all users.
  startTask(std::string(1, char(isc_action_svc_display_user)), "Display users");
  readUsers();
}

void TIBSecurityService::DisplayUser(const std::string& AUserName) {
  std::string request(1, char(isc_action_svc_display_user));
  // The name comes from the argument; the UserName property is neither used nor changed.
  addText(request, isc_spb_sec_username, AUserName);
  startTask(request, "Display user");
  readUsers();
}

void TIBSecurityService::readUsers() {
  users_.clear();
  // Waits for the task's end on every way out of this method, including the early returns and an
  // exception from query. Its destructor must not throw, as it may run while another exception is
  // already on its way.
  struct TWaitAtTheEnd {
    TIBSecurityService* Service;
    ~TWaitAtTheEnd() {
      try {
        Service->waitForTheEnd();
      } catch (...) {
        // The answer read so far stands; the next task reports what went wrong.
      }
    }
  } waitAtTheEnd{this};
  const TFbClient& c = client();
  // The list may take several answers, so the server is asked until one comes without the item or
  // with a length of 0.
  for (;;) {
    const std::string answer = query(std::string(1, char(isc_info_svc_get_users)), 32000);
    if (answer[0] != char(isc_info_svc_get_users)) return;
    const auto total = std::size_t(c.vax_integer(answer.data() + 1, 2));
    if (total == 0) return;
    std::size_t at = 3;
    const std::size_t end = std::min(answer.size(), 3 + total);
    // Reset for each answer, so details are attached only to a user named in the same answer.
    TUserInfo* current = nullptr;
    auto text = [&](std::string& Target) {
      const auto length = std::size_t(c.vax_integer(&answer[at], 2));
      Target = answer.substr(at + 2, length);
      at += 2 + length;
    };
    std::string ignored;
    while (at < end) {
      const char item = answer[at++];
      // The user name opens a new record, and the items that follow fill it until the next user
      // name.
      if (item == isc_spb_sec_username) {
        users_.push_back(std::make_unique<TUserInfo>());
        current = users_.back().get();
        text(current->UserName);
      } else if (!current) {
        // A detail without a user before it cannot be assigned; reading ends and the users found
        // so far stay.
        return;
      } else if (item == isc_spb_sec_firstname) {
        text(current->FirstName);
      } else if (item == isc_spb_sec_middlename) {
        text(current->MiddleName);
      } else if (item == isc_spb_sec_lastname) {
        text(current->LastName);
      } else if (item == isc_spb_sec_userid || item == isc_spb_sec_groupid) {
        (item == isc_spb_sec_userid ? current->UserID : current->GroupID) = int(c.vax_integer(&answer[at], 4));
        // Numbers are four bytes with no length in front, so the step is fixed.
        at += 4;
      } else if (item == isc_spb_sec_admin) {
        // The administrator mark is not stored, only passed over.
        at += 4;
      } else {
        // An unknown item is taken for a text and skipped by its own length, so the users after it
        // are still read.
        text(ignored);
      }
    }
  }
}
