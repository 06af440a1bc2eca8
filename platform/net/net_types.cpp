#include "platform/net/net_types.h"

#include "platform/classes/publish.h"

namespace {
constexpr const char* kHookSocketReasonNames[] = {
    "HR_ResolvingBegin", "HR_ResolvingEnd", "HR_SocketCreate", "HR_SocketClose", "HR_Bind",
    "HR_Connect",        "HR_CanRead",      "HR_CanWrite",     "HR_Listen",      "HR_Accept",
    "HR_ReadCount",      "HR_WriteCount",   "HR_Wait",         "HR_Error"};
constexpr const char* kSocketFamilyNames[] = {"SF_Any", "SF_IP4", "SF_IP6"};
constexpr const char* kSocksTypeNames[] = {"ST_Socks5", "ST_Socks4"};
constexpr const char* kSSLTypeNames[] = {"LT_all", "LT_SSLv2", "LT_SSLv3", "LT_TLSv1", "LT_TLSv1_1", "LT_SSHv2"};
constexpr const char* kSynaOptionTypeNames[] = {
    "SOT_Linger", "SOT_RecvBuff", "SOT_SendBuff",  "SOT_NonBlock",     "SOT_RecvTimeout",  "SOT_SendTimeout",
    "SOT_Reuse",  "SOT_TTL",      "SOT_Broadcast", "SOT_MulticastTTL", "SOT_MulticastLoop"};
constexpr const char* kTransferEncodingNames[] = {"TE_UNKNOWN", "TE_IDENTITY", "TE_CHUNKED"};
constexpr const char* kPOP3AuthTypeNames[] = {"POP3AuthAll", "POP3AuthLogin", "POP3AuthAPOP"};
constexpr const char* kMessPriorityNames[] = {"MP_unknown", "MP_low", "MP_normal", "MP_high"};
constexpr const char* kMimeCharNames[] = {
    "ISO_8859_1",  "ISO_8859_2",   "ISO_8859_3",   "ISO_8859_4",   "ISO_8859_5",  "ISO_8859_6",  "ISO_8859_7",
    "ISO_8859_8",  "ISO_8859_9",   "ISO_8859_10",  "ISO_8859_13",  "ISO_8859_14", "ISO_8859_15", "CP1250",
    "CP1251",      "CP1252",       "CP1253",       "CP1254",       "CP1255",      "CP1256",      "CP1257",
    "CP1258",      "KOI8_R",       "CP895",        "CP852",        "UCS_2",       "UCS_4",       "UTF_8",
    "UTF_7",       "UTF_7mod",     "UCS_2LE",      "UCS_4LE",      "UTF_16",      "UTF_16LE",    "UTF_32",
    "UTF_32LE",    "C99",          "JAVA",         "ISO_8859_16",  "KOI8_U",      "KOI8_RU",     "CP862",
    "CP866",       "MAC",          "MACCE",        "MACICE",       "MACCRO",      "MACRO",       "MACCYR",
    "MACUK",       "MACGR",        "MACTU",        "MACHEB",       "MACAR",       "MACTH",       "ROMAN8",
    "NEXTSTEP",    "ARMASCII",     "GEORGIAN_AC",  "GEORGIAN_PS",  "KOI8_T",      "MULELAO",     "CP1133",
    "TIS620",      "CP874",        "VISCII",       "TCVN",         "ISO_IR_14",   "JIS_X0201",   "JIS_X0208",
    "JIS_X0212",   "GB1988_80",    "GB2312_80",    "ISO_IR_165",   "ISO_IR_149",  "EUC_JP",      "SHIFT_JIS",
    "CP932",       "ISO_2022_JP",  "ISO_2022_JP1", "ISO_2022_JP2", "GB2312",      "CP936",       "GB18030",
    "ISO_2022_CN", "ISO_2022_CNE", "HZ",           "EUC_TW",       "BIG5",        "CP950",       "BIG5_HKSCS",
    "EUC_KR",      "CP949",        "CP1361",       "ISO_2022_KR",  "CP737",       "CP775",       "CP853",
    "CP855",       "CP857",        "CP858",        "CP860",        "CP861",       "CP863",       "CP864",
    "CP865",       "CP869",        "CP1125"};
static_assert(std::size(kMimeCharNames) == 108);
constexpr const char* kMimeEncodingNames[] = {"ME_7BIT",   "ME_8BIT", "ME_QUOTED_PRINTABLE",
                                              "ME_BASE64", "ME_UU",   "ME_XX"};
constexpr const char* kMimePrimaryNames[] = {"MP_TEXT", "MP_MULTIPART", "MP_MESSAGE", "MP_BINARY"};
constexpr const char* kHookSerialReasonNames[] = {"HSR_SerialClose", "HSR_Connect",    "HSR_CanRead", "HSR_CanWrite",
                                                  "HSR_ReadCount",   "HSR_WriteCount", "HSR_Wait"};

constexpr TParamInfo kSocketStatusParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                              {0, "Reason", "THookSocketReason", &TI_THookSocketReason},
                                              {pfConst, "Value", "AnsiString", &TI_AnsiString}};
constexpr TParamInfo kDataFilterParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                            {pfVar, "Value", "AnsiString", &TI_AnsiString}};
constexpr TParamInfo kSenderParams[] = {{0, "Sender", "TObject", &TI_ClassParameter}};
constexpr TParamInfo kMonitorParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                         {0, "Writing", "Boolean", &TI_Boolean},
                                         {pfConst, "Buffer", "TMemory", &TI_PtrInt},
                                         {0, "Len", "Integer", &TI_LongInt}};
constexpr TParamInfo kSerialStatusParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                              {0, "Reason", "THookSerialReason", &TI_THookSerialReason},
                                              {pfConst, "Value", "string", &TI_AnsiString}};
constexpr TParamInfo kFTPStatusParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                           {0, "Response", "Boolean", &TI_Boolean},
                                           {pfConst, "Value", "string", &TI_AnsiString}};
}  // namespace

constinit const TTypeInfo TI_THookSocketReason = EnumTypeInfo("THookSocketReason", kHookSocketReasonNames);
constinit const TTypeInfo TI_TSocketFamily = EnumTypeInfo("TSocketFamily", kSocketFamilyNames);
constinit const TTypeInfo TI_TSocksType = EnumTypeInfo("TSocksType", kSocksTypeNames);
constinit const TTypeInfo TI_TSSLType = EnumTypeInfo("TSSLType", kSSLTypeNames);
constinit const TTypeInfo TI_TSynaOptionType = EnumTypeInfo("TSynaOptionType", kSynaOptionTypeNames);
constinit const TTypeInfo TI_TTransferEncoding = EnumTypeInfo("TTransferEncoding", kTransferEncodingNames);
constinit const TTypeInfo TI_TPOP3AuthType = EnumTypeInfo("TPOP3AuthType", kPOP3AuthTypeNames);
constinit const TTypeInfo TI_TMessPriority = EnumTypeInfo("TMessPriority", kMessPriorityNames);
constinit const TTypeInfo TI_TMimeChar = EnumTypeInfo("TMimeChar", kMimeCharNames);
constinit const TTypeInfo TI_TMimeEncoding = EnumTypeInfo("TMimeEncoding", kMimeEncodingNames);
constinit const TTypeInfo TI_TMimePrimary = EnumTypeInfo("TMimePrimary", kMimePrimaryNames);
constinit const TTypeInfo TI_THookSerialReason = EnumTypeInfo("THookSerialReason", kHookSerialReasonNames);

constinit const TTypeInfo TI_THookSocketStatus = MethodTypeInfo("THookSocketStatus", mkProcedure, kSocketStatusParams);
constinit const TTypeInfo TI_THookDataFilter = MethodTypeInfo("THookDataFilter", mkProcedure, kDataFilterParams);
constinit const TTypeInfo TI_THookCreateSocket = MethodTypeInfo("THookCreateSocket", mkProcedure, kSenderParams);
constinit const TTypeInfo TI_THookAfterConnect = MethodTypeInfo("THookAfterConnect", mkProcedure, kSenderParams);
constinit const TTypeInfo TI_THookVerifyCert = MethodTypeInfo("THookVerifyCert", mkFunction, kSenderParams, "Boolean");
constinit const TTypeInfo TI_THookHeartbeat = MethodTypeInfo("THookHeartbeat", mkProcedure, kSenderParams);
constinit const TTypeInfo TI_THookMonitor = MethodTypeInfo("THookMonitor", mkProcedure, kMonitorParams);
constinit const TTypeInfo TI_THookSerialStatus = MethodTypeInfo("THookSerialStatus", mkProcedure, kSerialStatusParams);
constinit const TTypeInfo TI_TFTPStatus = MethodTypeInfo("TFTPStatus", mkProcedure, kFTPStatusParams);
