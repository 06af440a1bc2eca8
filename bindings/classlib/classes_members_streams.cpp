// Members of the stream classes.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "bindings/classlib/classes_members.h"
#include "bindings/classlib/member_table.h"
#include "bindings/classlib/wrapper_args.h"
#include "platform/classes/encoding.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_stream.h"

namespace {

// How many bytes a Buffer of this kind moves; 0 for the kinds streams do not take.
std::int64_t scalarSize(VarType Kind) {
  // These sizes must match the memcpy lengths in writeBuffer and readBuffer, and none may exceed
  // 8, the size of their byte arrays. Text kinds also give 0 here, so both callers test isText
  // first.
  switch (Kind) {
    case varSmallint: return 2;
    case varInteger: return 4;
    case varDouble: return 8;
    case varBoolean:
    case varShortInt:
    case varByte: return 1;
    default: return 0;
  }
}

// Texts are kept apart because their length comes from Count and the text itself, not from the
// kind.
bool isText(VarType Kind) { return Kind == varString || Kind == varUString || Kind == varOleStr; }

// Writes Buffer in the form its kind gives; Count bounds a text, which is never
// read past its end.
std::int64_t writeBuffer(TStream* Stream, const Variant& Buffer, std::int64_t Count) {
  const VarType kind = Buffer.type();
  if (isText(kind)) {
    const std::string text = Buffer.toString();
    // For the text "abc", a Count of 10 writes 3 bytes and a Count of 2 writes 2.
    const std::int64_t n = std::min<std::int64_t>(Count, static_cast<std::int64_t>(text.size()));
    // An empty text and a zero or negative Count leave the stream untouched.
    return n > 0 ? Stream->Write(text.data(), n) : 0;
  }
  // The array needs no initial value: each case fills exactly the bytes that scalarSize reports,
  // and an unsupported kind returns before the write.
  std::uint8_t bytes[8];
  switch (kind) {
    case varSmallint: {
      const auto v = static_cast<std::int16_t>(Buffer.toInt64());
      // The bytes go out in the host's own order: on a little-endian machine 258 is written as 2,
      // 1. readBuffer copies them back the same way, so both sides must run with the same byte
      // order.
      std::memcpy(bytes, &v, 2);
      break;
    }
    case varInteger: {
      const std::int32_t v = Buffer.toInt32();
      std::memcpy(bytes, &v, 4);
      break;
    }
    case varDouble: {
      const double v = Buffer.toDouble();
      std::memcpy(bytes, &v, 8);
      break;
    }
    // True is stored as 1, but readBuffer takes any non-zero byte as true.
    case varBoolean: bytes[0] = Buffer.toBool() ? 1 : 0; break;
    case varShortInt:
    // A ShortInt of -1 is stored as 255, and the signed cast in readBuffer turns it back into -1.
    case varByte: bytes[0] = static_cast<std::uint8_t>(Buffer.toInt64()); break;
    // An unsupported kind is not an error: nothing is written and the script gets 0.
    default: return 0;
  }
  // Count plays no part for scalars: an Integer written with a Count of 1 still puts out 4 bytes.
  return Stream->Write(bytes, scalarSize(kind));
}

// Reads into Buffer by its kind, keeping the kind; a text reads up to Count
// bytes and keeps those the stream delivered.
std::int64_t readBuffer(TStream* Stream, Variant& Buffer, std::int64_t Count) {
  // The kind is noted first because Buffer is overwritten below, and the old kind decides how the
  // bytes are understood.
  const VarType kind = Buffer.type();
  if (isText(kind)) {
    // Leaving here keeps the buffer's old text, unlike a read that finds nothing, which replaces
    // it with an empty text.
    if (Count < 1) return 0;
    // In pieces, so a count far beyond what the stream holds costs no memory.
    std::string text;
    char piece[65536];
    // A Count of 100000 asks for 65536 bytes and then for 34464, after which the text has reached
    // Count and the loop ends.
    while (static_cast<std::int64_t>(text.size()) < Count) {
      const std::int64_t want = std::min<std::int64_t>(Count - static_cast<std::int64_t>(text.size()), sizeof piece);
      const std::int64_t n = Stream->Read(piece, want);
      if (n > 0) text.append(piece, static_cast<std::size_t>(n));
      // A short read is taken as the end of the data. The test follows the append, so the last
      // partial piece is kept.
      if (n < want) break;
    }
    Buffer = Variant(text);
    return static_cast<std::int64_t>(text.size());
  }
  const std::int64_t size = scalarSize(kind);
  // An unsupported kind returns before the stream is touched, so neither its position nor the
  // buffer changes.
  if (size == 0) return 0;
  // The zero fill gives a short read a defined value: if only the bytes 2, 1 arrive for an Integer
  // on a little-endian machine, the result is 258. The buffer is replaced even then, and the
  // returned count is what tells a script that data was missing.
  std::uint8_t bytes[8] = {};
  const std::int64_t n = Stream->Read(bytes, size);
  switch (kind) {
    case varSmallint: {
      std::int16_t v;
      std::memcpy(&v, bytes, 2);
      // The kind is named explicitly so that the value stays a Smallint and the next read into it
      // again takes 2 bytes.
      Buffer = Variant::ofInt(varSmallint, v);
      break;
    }
    case varInteger: {
      std::int32_t v;
      std::memcpy(&v, bytes, 4);
      Buffer = Variant(static_cast<int>(v));
      break;
    }
    case varDouble: {
      double v;
      std::memcpy(&v, bytes, 8);
      Buffer = Variant(v);
      break;
    }
    case varBoolean: Buffer = Variant(bytes[0] != 0); break;
    case varShortInt: Buffer = Variant::ofInt(varShortInt, static_cast<std::int8_t>(bytes[0])); break;
    // Only varByte can reach this branch, because texts and kinds of size 0 have already returned.
    default: Buffer = Variant::ofInt(varByte, bytes[0]); break;
  }
  return n;
}

// std::int64_t is long on some platforms and long long on others; the cast makes the choice of
// Variant constructor the same on all of them.
Variant int64Result(std::int64_t v) { return Variant(static_cast<long long>(v)); }

}  // namespace

void ImportStreamMembers(TVpType* AType) {
  AType->AddProperty(
      "Size", "Int64", [](TObject* i) { return int64Result(As<TStream>(i)->GetSize()); },
      NativeSetter<TStream>(&TStream::SetSize));
  AType->AddTypeMethod("function Seek(Offset: Integer; Origin: Word): Integer", [](TObject* i, Variant& p) {
    const std::int64_t origin = p.at(1).toInt64();
    // The origin is checked while it is still a 64-bit number, since after the cast an
    // out-of-range value could no longer be told apart reliably.
    if (origin < soBeginning || origin > soEnd) throw EStreamError("Invalid seek origin");
    return int64Result(As<TStream>(i)->Seek(p.at(0).toInt64(), static_cast<TSeekOrigin>(origin)));
  });
  AType->AddTypeMethod("function Write(var Buffer: Pointer; Count: Integer): Integer", [](TObject* i, Variant& p) {
    // Writing does not put the buffer back into the arguments as Read does, because its value is
    // only read.
    return int64Result(writeBuffer(As<TStream>(i), PointerValue(p.at(0)), p.at(1).toInt64()));
  });
  AType->AddTypeMethod("function Read(var Buffer: Pointer; Count: Integer): Integer", [](TObject* i, Variant& p) {
    // The kind the variable already holds decides how much is read: an Integer takes 4 bytes,
    // while a variable that holds nothing yet takes none.
    Variant buffer = PointerValue(p.at(0));
    const std::int64_t n = readBuffer(As<TStream>(i), buffer, p.at(1).toInt64());
    // readBuffer worked on a local copy; without this step the script's variable would keep its
    // old value.
    p.put(0, buffer);
    return int64Result(n);
  });
  AType->AddTypeMethod("function CopyFrom(Source: TStream; Count: Int64): Int64", [](TObject* i, Variant& p) {
    return int64Result(As<TStream>(i)->CopyFrom(ObjectArg<TStream>(p.at(0)), p.at(1).toInt64()));
  });
  AType->AddTypeMethod("function ReadAnsiString : String", Native<TStream>(&TStream::ReadAnsiString));
  AType->AddProperty(
      "Position", "Integer", [](TObject* i) { return int64Result(As<TStream>(i)->GetPosition()); },
      NativeSetter<TStream>(&TStream::SetPosition));
}

// The handle is exposed for reading only.
void ImportHandleStreamMembers(TVpType* AType) {
  AType->AddProperty("Handle", "THandle", NativeGetter<THandleStream>(&THandleStream::Handle), nullptr);
}

// Saving is registered on this class, while clearing and loading are added by
// ImportMemoryStreamMembers.
void ImportCustomMemoryStreamMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure SaveToStream(Stream: TStream)",
                       Native<TCustomMemoryStream>(&TCustomMemoryStream::SaveToStream));
  AType->AddTypeMethod("procedure SaveToFile(const FileName: string)",
                       Native<TCustomMemoryStream>(&TCustomMemoryStream::SaveToFile));
}

void ImportMemoryStreamMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Clear", Native<TMemoryStream>(&TMemoryStream::Clear));
  AType->AddTypeMethod("procedure LoadFromStream(Stream: TStream)",
                       Native<TMemoryStream>(&TMemoryStream::LoadFromStream));
  AType->AddTypeMethod("procedure LoadFromFile(const FileName: string)",
                       Native<TMemoryStream>(&TMemoryStream::LoadFromFile));
}

void ImportFileStreamMembers(TVpType* AType) {
  AType->AddTypeMethod("constructor Create(FileName: string; Mode: Word)", [](TObject*, Variant& p) {
    // The cast keeps the low 16 bits of the mode, matching the declared Word.
    return ObjectResult(new TFileStream(p.at(0).toString(), static_cast<std::uint16_t>(p.at(1).toInt64())));
  });
}

void ImportStringStreamMembers(TVpType* AType) {
  AType->AddTypeMethod("constructor Create(const AString: string)",
                       [](TObject*, Variant& p) { return ObjectResult(new TStringStream(p.at(0).toString())); });
  AType->AddTypeMethod(
      "constructor CreateEncoding(const AString: string; AEncoding: TEncoding; AOwnsEncoding: Boolean = True)",
      TakingNil({"AEncoding"}, [](TObject*, Variant& p) {
        // Position 2 is read without a test for its presence, so the default declared for
        // AOwnsEncoding has to be filled in before this runs. AEncoding is listed in TakingNil
        // because a script may pass nil for it.
        return ObjectResult(
            TStringStream::CreateEncoding(p.at(0).toString(), ObjectArg<TEncoding>(p.at(1)), p.at(2).toBool()));
      }));
  AType->AddTypeMethod("constructor CreateCodePage(const AString: string; ACodePage: Integer)",
                       [](TObject*, Variant& p) {
                         return ObjectResult(TStringStream::CreateCodePage(p.at(0).toString(), p.at(1).toInt32()));
                       });
  AType->AddTypeMethod("procedure WriteString(const AString: string)",
                       Native<TStringStream>(&TStringStream::WriteString));
  AType->AddTypeMethod("function ReadString(Count: Longint): string",
                       Native<TStringStream>(&TStringStream::ReadString));
  // The text and the two encoding properties are read-only; the encoding is chosen when the stream
  // is constructed.
  AType->AddProperty("DataString", "string", NativeGetter<TStringStream>(&TStringStream::DataString), nullptr);
  AType->AddProperty("Encoding", "TEncoding", NativeGetter<TStringStream>(&TStringStream::Encoding), nullptr);
  AType->AddProperty("OwnsEncoding", "Boolean", NativeGetter<TStringStream>(&TStringStream::OwnsEncoding), nullptr);
}
