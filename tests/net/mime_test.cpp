// MIME messages: a multipart message with a cp1251 quoted-printable text and
// a binary file there and back, Python's email package reading ours (headers
// with Cyrillic names and long subjects included) and we reading one it
// wrote, parameters in every form, and the malformed inputs that must raise.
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
  EXPECT_NE(text.find("Subject: =?CP1251?B?"), std::string::npos);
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
m.add_attachment(bytes(range(256)), maintype="application", subtype="pdf",
                 filename="Отчёт за первый квартал две тысячи двадцать шестого года.pdf")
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
  // Python writes a long name beyond ASCII as numbered RFC 2231 pieces.
  EXPECT_EQ(theirs.MessagePart()->GetSubPart(1)->FileName,
            "Отчёт за первый квартал две тысячи двадцать шестого года.pdf");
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
// taken apart: no sub-part is made. One exactly as deep as allowed is taken
// apart.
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

// Display names beyond ASCII are encoded words and addresses stay plain, a
// long subject is folded into words of at most 75 characters on lines of at
// most 78: Python's email package finds every address with its domain, the
// names, the subject and the attachment's long name, and we read the same
// back.
TEST(Mime, PythonReadsCyrillicAddressesAndLongSubjects) {
  if (RunCommand("/usr/bin/python3 -c 'import email' && echo ok") != "ok\n") GTEST_SKIP() << "python3 is missing";
  std::string subject;
  while (subject.size() < 600) subject += "Отчёт о продажах за квартал, ";
  subject.resize(600);  // 300 Cyrillic characters
  const std::string attachment = "Сводная таблица продаж по всем филиалам компании за первый квартал.xlsx";
  TMimeMess sent;
  TMimePart* root = sent.AddPartMultipart("mixed", nullptr);
  TStringList text;
  text.Add("Добрый день!");
  sent.AddPartText(&text, root);
  TMemoryStream file;
  file.WriteBytes(kBinary);
  sent.AddPartBinary(&file, attachment, root);
  TMessHeader& header = *sent.Header();
  header.From = "Иванов Иван Петрович <ivanov@example.test>";
  header.ToList()->Add("Петрова, Мария <petrova@example.test>");
  header.ToList()->Add("\"Smith, John\" <smith@example.test>");
  header.ToList()->Add("plain@example.test");
  header.ToList()->Add("Сидоров Сидор Сидорович, главный бухгалтер <sidorov@example.test>");
  header.CCList()->Add("Отдел продаж <sales@example.test>, Бухгалтерия <buh@example.test>");
  header.ReplyTo = "Служба поддержки <support@example.test>";
  header.Subject = subject;
  sent.EncodeMessage();
  for (int i = 0; i < sent.Lines()->Count(); ++i) EXPECT_LE(sent.Lines()->Get(i).size(), 78u) << sent.Lines()->Get(i);

  // Python puts a blank between two encoded words of a display name, where
  // the mail rules drop the blanks between them; a name too long for one
  // word is split after a blank of its own, so Python shows two blanks there.
  TTempFolder folder;
  sent.Lines()->SaveToFile(folder.File("ours.eml"));
  std::ofstream(folder.File("read.py")) << R"(import email, email.policy, sys
m = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=email.policy.default)
for field in ("from", "to", "cc", "reply-to"):
    for a in m[field].addresses:
        print(field, " ".join(a.display_name.split()), a.username, a.domain, sep="|")
print(m["subject"])
longest = max(len(w) for w in open(sys.argv[1]).read().split() if w.startswith("=?"))
print("words within 75" if longest <= 75 else longest)
for part in m.iter_attachments():
    print(part.get_filename())
)";
  EXPECT_EQ(RunCommand("/usr/bin/python3 " + folder.File("read.py") + " " + folder.File("ours.eml")),
            "from|Иванов Иван Петрович|ivanov|example.test\n"
            "to|Петрова, Мария|petrova|example.test\n"
            "to|Smith, John|smith|example.test\n"
            "to||plain|example.test\n"
            "to|Сидоров Сидор Сидорович, главный бухгалтер|sidorov|example.test\n"
            "cc|Отдел продаж|sales|example.test\n"
            "cc|Бухгалтерия|buh|example.test\n"
            "reply-to|Служба поддержки|support|example.test\n" +
                subject + "\nwords within 75\n" + attachment + "\n");

  TMimeMess received;
  received.Lines()->Assign(sent.Lines());
  received.DecodeMessage();
  EXPECT_EQ(received.Header()->From, header.From);
  EXPECT_EQ(received.Header()->ToList()->Text(), header.ToList()->Text());
  EXPECT_EQ(received.Header()->CCList()->Text(),
            "Отдел продаж <sales@example.test>\nБухгалтерия <buh@example.test>\n");
  EXPECT_EQ(received.Header()->ReplyTo, header.ReplyTo);
  EXPECT_EQ(received.Header()->Subject, subject);
  EXPECT_EQ(received.MessagePart()->GetSubPart(1)->FileName, attachment);
}

// Parameters read in every form they come in: quoted with the separator
// inside, RFC 2231 in one piece or numbered pieces (encoded or not, in any
// order), in another set, and the extended form winning over the plain one.
TEST(Mime, ParametersInEveryForm) {
  const struct {
    const char* Disposition;
    const char* FileName;
  } cases[] = {
      {"attachment; filename=\"a;b \\\"c\\\".txt\"", "a;b \"c\".txt"},
      {"attachment; filename=plain.txt", "plain.txt"},
      {"attachment; filename*=UTF-8''%D0%BE%D1%82%D1%87%D1%91%D1%82.pdf", "отчёт.pdf"},
      {"attachment; filename*=koi8-r'ru'%CF%D4%DE%A3%D4.pdf", "отчёт.pdf"},
      {"attachment; filename*1*=%D1%87%D1%91%D1%82; filename*0*=UTF-8''%D0%BE%D1%82; filename*2=\".pdf\"",
       "отчёт.pdf"},
      {"attachment; filename*0=\"long \"; filename*1=\"name.txt\"", "long name.txt"},
      {"attachment; filename=\"fallback.pdf\"; filename*=UTF-8''%D0%BE.pdf", "о.pdf"},
      {"attachment; filename=\"=?UTF-8?Q?=D0=BE.pdf?=\"", "о.pdf"},
  };
  for (const auto& c : cases) {
    TMimePart part;
    part.Lines()->SetText(std::string("Content-Type: application/octet-stream\nContent-Disposition: ") +
                          c.Disposition + "\n\ndata\n");
    part.DecomposeParts();
    EXPECT_EQ(part.FileName, c.FileName) << c.Disposition;
  }
}

}  // namespace
