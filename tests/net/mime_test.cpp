// MIME messages: a multipart message with a cp1251 quoted-printable text and
// a binary file there and back, Python's email package reading ours and we
// reading one it wrote, and the malformed inputs that must raise.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/net/mime_part.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr TMimeChar kCP1251 = 14;
const std::string kRussian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80 = 1";
const std::string kBinary("\0\x01\xFF\r\n.\x80 end", 11);

// A message with a Cyrillic subject, a cp1251 text and a binary attachment.
void buildMessage(TMimeMess& Mess) {
  TMimePart* root = Mess.AddPartMultipart("mixed", nullptr);
  TStringList text;
  text.Add(kRussian);
  text.Add(".dot line");
  Mess.AddPartTextEx(&text, root, kCP1251, false, ME_QUOTED_PRINTABLE);
  TMemoryStream file;
  file.WriteBytes(kBinary);
  Mess.AddPartBinary(&file, "data.bin", root);
  Mess.Header()->From = "Sender <s@x.test>";
  Mess.Header()->ToList()->Add("k@x.test");
  Mess.Header()->Subject = "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 " + kRussian;
  Mess.Header()->CharsetCode = kCP1251;
  Mess.EncodeMessage();
}

std::string decoded(TMimePart* Part) {
  Part->DecodePart();
  return Part->DecodedLines()->ReadAll();
}

TEST(Mime, MultipartEncodesAndDecodesToTheSameParts) {
  TMimeMess sent;
  buildMessage(sent);
  const std::string text = sent.Lines()->Text();
  EXPECT_NE(text.find("Content-Type: text/plain; charset=CP1251"), std::string::npos);
  EXPECT_NE(text.find("Content-Transfer-Encoding: quoted-printable"), std::string::npos);
  EXPECT_NE(text.find("Subject: =?CP1251?Q?"), std::string::npos);
  EXPECT_EQ(text.find(kRussian), std::string::npos);

  TMimeMess received;
  received.Lines()->Assign(sent.Lines());
  received.DecodeMessage();
  EXPECT_EQ(received.Header()->Subject, sent.Header()->Subject);
  EXPECT_EQ(received.Header()->From, "Sender <s@x.test>");
  TMimePart* root = received.MessagePart();
  ASSERT_EQ(root->GetSubPartCount(), 2);
  EXPECT_EQ(root->GetSubPart(0)->CharsetCode, kCP1251);
  EXPECT_EQ(decoded(root->GetSubPart(0)), kRussian + "\r\n.dot line\r\n");
  EXPECT_EQ(root->GetSubPart(1)->FileName, "data.bin");
  EXPECT_EQ(root->GetSubPart(1)->Primary(), "application");
  EXPECT_EQ(decoded(root->GetSubPart(1)), kBinary);
}

TEST(Mime, PythonReadsOursAndWeReadPythons) {
  if (RunCommand("/usr/bin/python3 -c 'import email' && echo ok") != "ok\n") GTEST_SKIP() << "python3 is missing";
  TTempFolder folder;
  const std::string dir = folder.Path().string();
  TMimeMess sent;
  buildMessage(sent);
  sent.Lines()->SaveToFile(dir + "/ours.eml");
  const std::string script = dir + "/read.py";
  std::ofstream(script) << R"(import email, email.policy, sys
m = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=email.policy.default)
print(m["subject"])
for part in m.walk():
    if part.get_content_maintype() != "multipart":
        body = part.get_payload(decode=True)
        print(part.get_content_type(), part.get_filename(), body.hex())
)";
  const std::string out = RunCommand("/usr/bin/python3 " + script + " " + dir + "/ours.eml");
  const auto hex = [](const std::string& Bytes) {
    std::string h;
    for (const unsigned char c : Bytes) h += "0123456789abcdef"[c >> 4], h += "0123456789abcdef"[c & 15];
    return h;
  };
  // The file has LF line ends, and the line end before a boundary belongs to the boundary.
  const std::string cp1251Text = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0 = 1\n.dot line";
  EXPECT_EQ(out, sent.Header()->Subject + "\ntext/plain None " + hex(cp1251Text) +
                     "\napplication/octet-stream data.bin " + hex(kBinary) + "\n");

  const std::string writer = dir + "/write.py";
  std::ofstream(writer) << R"(from email.message import EmailMessage
m = EmailMessage()
m["Subject"] = "Отчёт за май"
m["From"] = "a@x.test"
m.set_content("Привет\n", charset="koi8-r", cte="base64")
m.add_attachment(bytes(range(256)), maintype="application", subtype="pdf", filename="r.pdf")
print(m.as_string(), end="")
)";
  TMimeMess theirs;
  theirs.Lines()->SetText(RunCommand("/usr/bin/python3 " + writer));
  theirs.DecodeMessage();
  EXPECT_EQ(theirs.Header()->Subject,
            "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xD0\xB7\xD0\xB0 \xD0\xBC\xD0\xB0\xD0\xB9");
  ASSERT_EQ(theirs.MessagePart()->GetSubPartCount(), 2);
  EXPECT_EQ(decoded(theirs.MessagePart()->GetSubPart(0)), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n");
  std::string all;
  for (int i = 0; i < 256; ++i) all += char(i);
  EXPECT_EQ(theirs.MessagePart()->GetSubPart(1)->FileName, "r.pdf");
  EXPECT_EQ(decoded(theirs.MessagePart()->GetSubPart(1)), all);
}

TEST(Mime, MalformedMessagesRaise) {
  TMimeMess truncated;
  truncated.Lines()->SetText(
      "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: text/plain\n\nhello\n");
  EXPECT_THROW(truncated.DecodeMessage(), EMimeError);

  std::string nested;
  for (int level = 0; level < 200; ++level)
    nested += "Content-Type: multipart/mixed; boundary=\"b" + std::to_string(level) + "\"\n\n--b" +
              std::to_string(level) + "\n";
  TMimeMess deep;
  deep.Lines()->SetText(nested);
  EXPECT_THROW(deep.DecodeMessage(), EMimeError);
}

// A message that declares more levels than allowed is refused before it is
// taken apart (taking it apart copies its lines at every level): no sub-part
// is made. One exactly as deep as allowed is taken apart.
TEST(Mime, DeepNestingIsRefusedBeforeTheWork) {
  const auto chain = [](int ALevels) {
    std::string text;
    for (int level = 0; level < ALevels; ++level) text += "Content-Type: message/rfc822\n\n";
    return text + "Content-Type: text/plain\n\nbody\n";
  };
  TMimeMess deep;
  deep.Lines()->SetText(chain(100000));
  try {
    deep.DecodeMessage();
    ADD_FAILURE() << "decoded";
  } catch (const EMimeError& e) {
    EXPECT_EQ(e.Message, "the message nests parts deeper than 64 levels");
  }
  EXPECT_EQ(deep.MessagePart()->GetSubPartCount(), 0);

  TMimeMess allowed;
  allowed.Lines()->SetText(chain(64));
  allowed.DecodeMessage();
  TMimePart* part = allowed.MessagePart();
  for (int level = 0; level < 64; ++level) {
    ASSERT_EQ(part->GetSubPartCount(), 1) << level;
    part = part->GetSubPart(0);
  }
  EXPECT_EQ(part->GetSubPartCount(), 0);
}

TEST(Mime, HeaderWordsAndFolding) {
  EXPECT_EQ(InlineEncode("plain", kCP1251), "plain");
  EXPECT_EQ(InlineDecode("=?koi8-r?B?8NLJ18XU?= =?utf-8?Q?_=D0=BC=D0=B8=D1=80?= end"),
            "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80 end");
  TStringList lines;
  lines.SetText("Subject: first\n  second\nX-Tag: a\nX-Tag: b\n\nbody\n");
  TMessHeader header;
  header.DecodeHeaders(&lines);
  EXPECT_EQ(header.Subject, "first second");
  TStringList tags;
  header.FindHeaderList("x-tag", &tags);
  EXPECT_EQ(tags.Text(), "a\nb\n");
  header.Subject = "line\r\nBcc: evil@x.test";
  TStringList out;
  header.EncodeHeaders(&out);
  for (int i = 0; i < out.Count(); ++i) EXPECT_NE(out.Get(i).rfind("Bcc", 0), 0u) << out.Get(i);
}

}  // namespace
