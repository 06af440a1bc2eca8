// MIME: TMessHeader (the header fields of a message, with RFC 2047 words for
// text beyond ASCII), TMimePart (one part: content type, transfer encoding,
// character set, file name, sub-parts) and TMimeMess (a message made of a
// header and a tree of parts, encoded to and decoded from its lines).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/events.h"
#include "platform/net/net_types.h"
#include "platform/rtl/object.h"
#include "platform/rtl/sysutils_exceptions.h"

class TStream;
class TStrings;
class TStringList;
class TMemoryStream;

// A stretch of the lines of a message being taken apart: the lines, which
// every part of the message shares, and where the stretch begins and ends.
struct TMimeLineSpan {
  std::shared_ptr<const std::vector<std::string>> All;
  int From = 0, To = 0;
};

// Raised for a message that cannot be taken apart (nested too deep, a
// multipart body cut short).
VELKO_EXCEPTION(EMimeError, Exception)

// The UTF-8 set, which texts of this system are in.
constexpr TMimeChar kSystemCharset = 27;

// "=?charset?Q?...?=" words for Value when it has bytes beyond ASCII; Value
// (in the system's set) is converted to Charset first.
std::string InlineEncode(const std::string& Value, TMimeChar Charset);
// Every encoded word of Value decoded into the system's set.
std::string InlineDecode(const std::string& Value);

class TMessHeader : public TObject {
  VELKO_CLASS_DECLARE(TMessHeader)
 public:
  TMessHeader();
  ~TMessHeader() override;
  void Clear();
  // Puts the header lines in front of Value.
  void EncodeHeaders(TStrings* Value);
  // Reads the fields from Value's header lines (up to the first empty line).
  void DecodeHeaders(TStrings* Value);
  // The (unfolded, decoded) value of the first custom header named Value.
  std::string FindHeader(const std::string& Value);
  void FindHeaderList(const std::string& Value, TStrings* HeaderList);

  TStringList* ToList() const { return toList_.get(); }
  TStringList* CCList() const { return ccList_.get(); }
  TStringList* CustomHeaders() const { return customHeaders_.get(); }
  std::string From;
  std::string Subject;
  std::string Organization;
  std::string ReplyTo;
  std::string MessageID;
  std::string XMailer;
  // RFC 822 text; empty: the time of encoding.
  std::string Date;
  TMessPriority Priority = MP_unknown;
  TMimeChar CharsetCode = kSystemCharset;

 private:
  std::unique_ptr<TStringList> toList_, ccList_, customHeaders_;
};

class TMimePart : public TObject {
  VELKO_CLASS_DECLARE(TMimePart)
 public:
  TMimePart();
  ~TMimePart() override;

  void Assign(TMimePart* Value);
  void AssignSubParts(TMimePart* Value);
  void Clear();
  // PartBody decoded into DecodedLines (text converted to TargetCharset).
  void DecodePart();
  // The fields from Headers.
  void DecodePartHeader();
  // DecodedLines encoded into PartBody, and Lines made of Headers and PartBody.
  void EncodePart();
  // Headers made from the fields.
  void EncodePartHeader();
  // Primary and Secondary for a file name's extension.
  void MimeTypeFromExt(const std::string& Value);
  int GetSubPartCount();
  TMimePart* GetSubPart(int Index);
  void DeleteSubPart(int Index);
  void ClearSubParts();
  TMimePart* AddSubPart();
  // Lines taken apart into Headers, fields, PartBody and sub-parts.
  void DecomposeParts();
  // The header lines in AHeader; the body is AStx's text, without AEtx's
  // text when AStx ends with it.
  void DecomposePartsBinary(TStrings* AHeader, const std::string& AStx, const std::string& AEtx);
  // Lines made from the fields, the body and every sub-part.
  void ComposeParts();
  void WalkPart();
  bool CanSubPart();

  TStringList* Lines() const;
  TStringList* PartBody() const;
  TStringList* Headers() const { return headers_.get(); }
  TStringList* PrePart() const { return prePart_.get(); }
  TStringList* PostPart() const { return postPart_.get(); }
  TMemoryStream* DecodedLines() const { return decodedLines_.get(); }
  std::string Encoding() const;
  void SetEncoding(const std::string& Value);
  std::string Charset() const;
  void SetCharset(const std::string& Value);
  std::string Primary() const { return primary_; }
  void SetPrimary(const std::string& Value);

  std::string Secondary = "plain";
  TMimePrimary PrimaryCode = MP_TEXT;
  TMimeEncoding EncodingCode = ME_7BIT;
  TMimeChar CharsetCode = kSystemCharset;
  TMimeChar TargetCharset = kSystemCharset;
  bool ConvertCharset = true;
  std::string Description;
  std::string Disposition;
  std::string ContentID;
  std::string Boundary;
  std::string FileName;
  int SubLevel = 0;
  // Deepest sub-part level taken apart; deeper raises EMimeError.
  int MaxSubLevel = 64;
  TNotifyEvent OnWalkPart;

 private:
  friend class TMimeMess;
  // Lines become a copy of Source that the parts taken from it share.
  void shareLines(TStrings* Source);
  // Takes apart the stretch the part's Lines cover.
  void decompose();
  // Calls Line for each line of PartBody.
  template <class TLine>
  void eachBodyLine(const TLine& Line) const;
  // The list with its pending stretch made into lines, at the first call.
  static TStringList* made(TStringList* List, TMimeLineSpan& Pending);
  // Lines and PartBody replaced whole: what is pending is dropped.
  TStringList* newLines();
  TStringList* newBody();

  std::string primary_ = "text";
  std::unique_ptr<TStringList> lines_, partBody_, headers_, prePart_, postPart_;
  // The Lines and PartBody of a part taken apart, until they are asked for:
  // a part refers to its stretch of the message rather than holding a copy,
  // so a message nested deep is not copied once for every level.
  mutable TMimeLineSpan pendingLines_, pendingBody_;
  std::unique_ptr<TMemoryStream> decodedLines_;
  std::vector<std::unique_ptr<TMimePart>> subParts_;
};

class TMimeMess : public TObject {
  VELKO_CLASS_DECLARE(TMimeMess)
 public:
  TMimeMess();
  ~TMimeMess() override;
  void Clear();
  // A new part under PartParent, or the message part when PartParent is nil.
  TMimePart* AddPart(TMimePart* PartParent);
  TMimePart* AddPartMultipart(const std::string& MultipartType, TMimePart* PartParent);
  TMimePart* AddPartText(TStrings* Value, TMimePart* PartParent);
  TMimePart* AddPartTextEx(TStrings* Value, TMimePart* PartParent, TMimeChar PartCharset, bool Raw,
                           TMimeEncoding PartEncoding);
  TMimePart* AddPartHTML(TStrings* Value, TMimePart* PartParent);
  TMimePart* AddPartTextFromFile(const std::string& FileName, TMimePart* PartParent);
  TMimePart* AddPartHTMLFromFile(const std::string& FileName, TMimePart* PartParent);
  TMimePart* AddPartBinary(TStream* Stream, const std::string& FileName, TMimePart* PartParent);
  TMimePart* AddPartBinaryFromFile(const std::string& FileName, TMimePart* PartParent);
  TMimePart* AddPartHTMLBinary(TStream* Stream, const std::string& FileName, const std::string& Cid,
                               TMimePart* PartParent);
  TMimePart* AddPartHTMLBinaryFromFile(const std::string& FileName, const std::string& Cid, TMimePart* PartParent);
  TMimePart* AddPartMess(TStrings* Value, TMimePart* PartParent);
  TMimePart* AddPartMessFromFile(const std::string& FileName, TMimePart* PartParent);
  // Lines made from the parts, with the header in front.
  void EncodeMessage();
  // Header and parts taken from Lines.
  void DecodeMessage();
  void DecodeMessageBinary(TStrings* AHeader, TMemoryStream* AData);

  TStringList* Lines() const { return lines_.get(); }
  TMessHeader* Header() const { return header_.get(); }
  TMimePart* MessagePart() const { return messagePart_.get(); }

 private:
  TMimePart* textPart(TStrings* Value, TMimePart* PartParent, const std::string& Secondary, TMimeChar Charset,
                      bool Raw, TMimeEncoding Encoding);
  std::unique_ptr<TStringList> lines_;
  std::unique_ptr<TMessHeader> header_;
  std::unique_ptr<TMimePart> messagePart_;
};
