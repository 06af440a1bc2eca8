/*
 * These tests cover the list class, the memory, file, pipe and string streams, and the text
 * encodings. Most write known bytes, move the position and check the bytes, sizes and positions
 * that result, or the exception type and text. Reads and writes share one position in the seekable
 * streams, so many checks depend on the steps before them. Files live in a temporary folder made
 * for the test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/classes/encoding.h"
#include "platform/classes/list.h"
#include "platform/classes/pipe_streams.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_stream.h"
#include "test_util.h"

TEST(ListTest, IndexErrorsCarryThePlatformText) {
  TList l;
  int a = 1, b = 2;
  EXPECT_EQ(l.Add(&a), 0);
  l.Insert(0, &b);
  EXPECT_EQ(l.IndexOf(&a), 1);
  EXPECT_EQ(l.Remove(&b), 0);
  EXPECT_EQ(l.Remove(&b), -1);
  try {
    l.Delete(3);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index (3) out of bounds");
  }
  // One item is left, so index 1 equals the count and is the last valid place to insert; 2 is
  // already beyond it.
  EXPECT_THROW(l.Insert(2, nullptr), EListError);
  l.Insert(1, nullptr);  // at the end is allowed
  EXPECT_EQ(l.Count(), 2);
}

TEST(StreamTest, BaseStreamRefusesWithClassName) {
  TStream s;
  char c;
  try {
    s.Read(&c, 1);
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_STREQ(e.what(), "Reading from TStream is not supported");
  }
  EXPECT_THROW(s.Write(&c, 1), EStreamError);
  try {
    // The base class finds its size by seeking, which is why the message names Seek.
    s.GetSize();
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_STREQ(e.what(), "TStream.Seek not implemented");
  }
}

TEST(StreamTest, MemoryStreamGrowsZeroFilledAndClampsOnShrink) {
  TMemoryStream m;
  m.WriteBytes("abc");
  EXPECT_EQ(m.GetPosition(), 3);
  // Moving past the end does not grow the stream; the next write does, filling the gap with zeros:
  // 3 bytes, 3 zeros and z make 7.
  m.SetPosition(6);
  m.WriteBytes("z");
  EXPECT_EQ(m.GetSize(), 7);
  // The length is given because the zeros inside would otherwise end the string early.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), 7), std::string("abc\0\0\0z", 7));
  // Shrinking to 2 pulls the position back from 7 to the new end.
  m.SetSize(2);
  EXPECT_EQ(m.GetPosition(), 2);
  // A position before the start reads and writes nothing.
  m.Seek(-1, soBeginning);
  char c;
  // Read reports a short count, while the Buffer calls turn one into an exception.
  EXPECT_EQ(m.Read(&c, 1), 0);
  EXPECT_THROW(m.WriteBuffer("x", 1), EWriteError);
  m.SetPosition(0);
  char buf[4];
  EXPECT_THROW(m.ReadBuffer(buf, 4), EReadError);
}

TEST(StreamTest, AnsiStringAndCopyFrom) {
  TMemoryStream a, b;
  a.WriteAnsiString("Привет");
  a.WriteAnsiString("");
  // A string is stored as a 4-byte length and its bytes. Six Cyrillic letters take 12 bytes in
  // UTF-8, and the empty string still costs its length field: 20 in all.
  EXPECT_EQ(a.GetSize(), 4 + 12 + 4);
  a.SetPosition(0);
  EXPECT_EQ(a.ReadAnsiString(), "Привет");
  EXPECT_EQ(a.ReadAnsiString(), "");
  EXPECT_THROW(a.ReadAnsiString(), EReadError);
  // A length beyond the data fails without reading garbage.
  TMemoryStream bad;
  // The first four bytes, low byte first, are the length 2147483647, but just two bytes follow.
  bad.WriteBytes(std::string("\xFF\xFF\xFF\x7F", 4) + "ab");
  bad.SetPosition(0);
  EXPECT_THROW(bad.ReadAnsiString(), EReadError);
  // Count 0 copies all of the source from its start.
  a.SetPosition(5);
  EXPECT_EQ(b.CopyFrom(&a, 0), 20);
  // A count other than 0 copies from the current position, so b grows from 20 to 23 bytes.
  a.SetPosition(4);
  EXPECT_EQ(b.CopyFrom(&a, 3), 3);
  EXPECT_EQ(b.GetSize(), 23);
  // From 18 of 20 just two bytes remain, and a copy of five must fail instead of stopping short.
  a.SetPosition(18);
  EXPECT_THROW(b.CopyFrom(&a, 5), EReadError);
}

TEST(FileStreamTest, ModesAndErrors) {
  TTempFolder tmp;
  std::string name = tmp.File("f.bin");
  {
    TFileStream f(name, fmCreate);
    f.WriteBytes("hello");
    EXPECT_EQ(f.GetSize(), 5);
    EXPECT_EQ(f.FileName(), name);
  }
  {
    TFileStream f(name, fmOpenRead);
    EXPECT_EQ(f.ReadAll(), "hello");
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
  }
  {
    TFileStream f(name, fmOpenReadWrite);
    f.Seek(0, soEnd);
    f.WriteBytes("!");
    // Cuts "hello!" down to "hel".
    f.SetSize(3);
    EXPECT_EQ(f.GetSize(), 3);
  }
  EXPECT_EQ(ReadFileBytes(name), "hel");
  try {
    TFileStream f(tmp.File("missing/x"), fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Unable to open file \"" + tmp.File("missing/x") + "\": No such file or directory");
  }
  try {
    TFileStream f(tmp.File("missing/x"), fmCreate);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Unable to create file \"" + tmp.File("missing/x") + "\": No such file or directory");
  }
  // A folder cannot be opened as a file stream, even for reading.
  EXPECT_THROW(TFileStream(tmp.Path().string(), fmOpenRead), EFOpenError);
}

TEST(FileStreamTest, ShareFlagsBetweenOpeners) {
  TTempFolder tmp;
  std::string name = tmp.File("s.txt");
  WriteFileBytes(name, "data");
  // The first opener stays open while the second tries, so both the access and the share mode of
  // each side count: two readers that deny writing can coexist, but a reader that denies writing
  // shuts out a writer.
  struct Case {
    std::uint16_t first, second;
    bool bothOpen;
  } cases[] = {
      {fmOpenRead | fmShareExclusive, fmOpenRead | fmShareExclusive, false},
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},
      {fmOpenRead | fmShareDenyWrite, fmOpenReadWrite | fmShareExclusive, false},
      {fmOpenReadWrite | fmShareExclusive, fmOpenRead | fmShareDenyNone, false},
      {fmOpenReadWrite | fmShareDenyNone, fmOpenReadWrite | fmShareDenyNone, true},
      {fmOpenRead, fmOpenRead, false},  // the compatible mode is exclusive
  };
  for (const Case& c : cases) {
    TFileStream a(name, c.first);
    bool opened = true;
    try {
      TFileStream b(name, c.second);
    } catch (const EFOpenError&) {
      opened = false;
    }
    EXPECT_EQ(opened, c.bothOpen) << c.first << "/" << c.second;
  }
  // A refused fmCreate leaves the other opener's data alone.
  {
    TFileStream a(name, fmOpenRead | fmShareExclusive);
    // The share check has to come before the file is emptied, or the failed create would already
    // have destroyed the data.
    EXPECT_THROW(TFileStream(name, fmCreate), EFCreateError);
  }
  EXPECT_EQ(ReadFileBytes(name), "data");
}

TEST(MemoryStreamTest, FileRoundTrip) {
  TTempFolder tmp;
  TMemoryStream m;
  // The zero byte in the middle shows that lengths, not terminators, decide what is saved and
  // loaded.
  m.WriteBytes(std::string("a\0b", 3));
  m.SaveToFile(tmp.File("m.bin"));
  TMemoryStream n;
  n.LoadFromFile(tmp.File("m.bin"));
  EXPECT_EQ(n.GetPosition(), 0);
  EXPECT_EQ(n.ReadAll(), std::string("a\0b", 3));
  n.Clear();
  EXPECT_EQ(n.GetSize(), 0);
  EXPECT_THROW(n.LoadFromFile(tmp.File("none")), EFOpenError);
}

TEST(PipeStreamTest, AvailableBytesAndNoSeeking) {
  TInputPipeStream* in;
  TOutputPipeStream* out;
  // Both streams belong to the caller, who deletes them below.
  CreatePipeStreams(in, out);
  EXPECT_EQ(in->NumBytesAvailable(), 0u);
  out->WriteBytes("hello");
  EXPECT_EQ(in->NumBytesAvailable(), 5u);
  char buf[2];
  in->ReadBuffer(buf, 2);
  // A pipe cannot seek, so its position is the number of bytes consumed so far. Skipping to 3
  // discards one more byte and leaves "lo".
  EXPECT_EQ(in->GetPosition(), 2);
  in->SetPosition(3);  // forward: skips
  EXPECT_EQ(in->NumBytesAvailable(), 2u);
  EXPECT_THROW(in->SetPosition(0), EPipeSeek);
  EXPECT_THROW(in->GetSize(), EPipeSeek);
  EXPECT_THROW(in->Write("x", 1), EStreamError);
  EXPECT_THROW(out->Read(buf, 1), EStreamError);
  // The writing end must close first; ReadAll reads until the end of data, which a pipe reports
  // once no writer is left.
  delete out;
  EXPECT_EQ(in->ReadAll(), "lo");
  delete in;
}

TEST(EncodingTest, SharedEncodingsAndNames) {
  struct Case {
    TEncoding* enc;
    std::uint32_t cp;
    const char* name;
    bool single;
    const char* cls;
  } cases[] = {
      {TEncoding::ANSI(), 65001, "utf-8", false, "TMBCSEncoding"},
      {TEncoding::ASCII(), 20127, "us-ascii", true, "TMBCSEncoding"},
      {TEncoding::BigEndianUnicode(), 1201, "unicodefffe", false, "TBigEndianUnicodeEncoding"},
      {TEncoding::Unicode(), 1200, "utf-16", false, "TUnicodeEncoding"},
      {TEncoding::UTF7(), 65000, "utf-7", false, "TUTF7Encoding"},
      {TEncoding::UTF8(), 65001, "utf-8", false, "TUTF8Encoding"},
      {TEncoding::GetEncoding(1251), 1251, "windows-1251", true, "TMBCSEncoding"},
      {TEncoding::GetEncoding(866), 866, "cp866", true, "TMBCSEncoding"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.enc->CodePage(), c.cp);
    EXPECT_EQ(c.enc->EncodingName(), c.name);
    EXPECT_EQ(c.enc->IsSingleByte(), c.single) << c.name;
    EXPECT_EQ(c.enc->ClassName(), c.cls);
    EXPECT_TRUE(TEncoding::IsStandardEncoding(c.enc));
  }
  EXPECT_EQ(TEncoding::Default(), TEncoding::ANSI());
  // ANSI and UTF8 have the same code page here but are separate objects. Number 65001 gives the
  // UTF8 one, while 0 gives ANSI.
  EXPECT_EQ(TEncoding::GetEncoding(65001), TEncoding::UTF8());
  EXPECT_EQ(TEncoding::GetEncoding(0), TEncoding::ANSI());
  EXPECT_EQ(TEncoding::GetEncodingOfName("WINDOWS-1251"), TEncoding::GetEncoding(1251));
  EXPECT_EQ(TEncoding::GetEncodingOfName("ibm866"), TEncoding::GetEncoding(866));
  try {
    // Names are matched without regard to case, and ibm866 works as an alias, but there is no such
    // alias for 1251.
    TEncoding::GetEncodingOfName("cp1251");
    FAIL();
  } catch (const EEncodingError& e) {
    EXPECT_STREQ(e.what(), "cp1251 is not a valid code page name");
  }
  EXPECT_THROW(TEncoding::GetEncoding(12345), EEncodingError);
}

TEST(EncodingTest, Conversions) {
  EXPECT_EQ(TEncoding::GetEncoding(1251)->GetBytes("aЯ"), "a\xDF");
  EXPECT_EQ(TEncoding::GetEncoding(1251)->GetString("a\xDF"), "aЯ");
  // Я is U+042F, so the low byte 2F comes first here and 04 comes first in the big-endian form.
  EXPECT_EQ(TEncoding::Unicode()->GetBytes("aЯ"), std::string("a\0\x2F\x04", 4));
  EXPECT_EQ(TEncoding::BigEndianUnicode()->GetString(std::string("\0a\x04\x2F", 4)), "aЯ");
  // A character the target cannot hold becomes a question mark.
  EXPECT_EQ(TEncoding::ASCII()->GetBytes("aЯ"), "a?");
  // UTF-7 both ways, "+" written as "+-".
  for (const char* text : {"Hi Мир+1", "a~b", "", "€"}) {
    std::string bytes = TEncoding::UTF7()->GetBytes(text);
    EXPECT_EQ(TEncoding::UTF7()->GetString(bytes), text);
  }
  EXPECT_EQ(TEncoding::UTF7()->GetBytes("A+"), "A+-");
  // UTF-7 packs the 16 bits of 042F into groups of six: 1, 2 and 60 after padding, which are B, C
  // and 8 in base64.
  EXPECT_EQ(TEncoding::UTF7()->GetBytes("Я"), "+BC8-");
  TEncoding* enc = nullptr;
  // The result is the length of the byte order mark, which a caller must skip before decoding.
  // Without a mark it is 0 and the given default is chosen.
  EXPECT_EQ(TEncoding::GetBufferEncoding("\xFF\xFEx", enc, TEncoding::Default()), 2u);
  EXPECT_EQ(enc, TEncoding::Unicode());
  enc = nullptr;
  EXPECT_EQ(TEncoding::GetBufferEncoding("abc", enc, TEncoding::Default()), 0u);
  EXPECT_EQ(enc, TEncoding::Default());
}

TEST(StringStreamTest, BytesAtThePositionAndEncodings) {
  TStringStream ss("Привет");
  EXPECT_EQ(ss.GetSize(), 12);
  EXPECT_EQ(ss.GetPosition(), 0);
  EXPECT_EQ(ss.Encoding()->CodePage(), 65001u);
  EXPECT_FALSE(ss.OwnsEncoding());
  ss.SetPosition(2);
  // The count is in bytes, not letters: 4 bytes from position 2 are two Cyrillic letters.
  EXPECT_EQ(ss.ReadString(4), "ри");
  EXPECT_EQ(ss.GetPosition(), 6);
  // Writing replaces bytes in place: X and Y cover the two bytes of в, so the size stays 12.
  ss.WriteString("XY");
  EXPECT_EQ(ss.DataString(), "ПриXYет");
  EXPECT_EQ(ss.GetSize(), 12);
  ss.Seek(0, soEnd);
  EXPECT_EQ(ss.ReadString(100), "");
  // Sizes are bytes too, so 2 keeps one whole letter.
  ss.SetSize(2);
  EXPECT_EQ(ss.DataString(), "П");

  std::unique_ptr<TStringStream> cp(TStringStream::CreateCodePage("aЯ", 1251));
  EXPECT_EQ(cp->Bytes(), "a\xDF");
  EXPECT_EQ(cp->DataString(), "aЯ");
  EXPECT_TRUE(cp->OwnsEncoding());
  cp->Seek(0, soEnd);
  cp->WriteString("ё");
  // The added text is converted to the stream's code page, where ё is the single byte B8.
  EXPECT_EQ(cp->Bytes(), "a\xDF\xB8");

  // An owned encoding of its own is freed with the stream (LeakSanitizer
  // watches); a shared one never is.
  std::unique_ptr<TStringStream> own(TStringStream::CreateEncoding("Я", new TUnicodeEncoding, true));
  EXPECT_EQ(own->Bytes(), std::string("\x2F\x04", 2));
  std::unique_ptr<TStringStream> shared(TStringStream::CreateEncoding("Я", TEncoding::Unicode(), true));
  shared.reset();
  // The shared encoding still works after the stream that was told to own it has gone.
  EXPECT_EQ(TEncoding::Unicode()->GetBytes("a"), std::string("a\0", 2));
}
