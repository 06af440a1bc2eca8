// TStrings and TStringList: lists of texts with an object per line, the
// platform's text forms (Text, CommaText, DelimitedText, name=value pairs) and
// loading and saving in an encoding with or without a byte-order mark.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/classes/events.h"
#include "platform/classes/persistent.h"

class TStream;
class TEncoding;

class VELKO_SHARED TStrings : public TPersistent {
  VELKO_CLASS_DECLARE(TStrings)
 public:
  // The storage a descendant provides.
  virtual int Count() const = 0;
  virtual std::string Get(int Index) const = 0;
  // The line at Index as a view that lives until the list changes: a list
  // with storage of its own shows it where it is kept, others put the line in
  // Scratch.
  virtual std::string_view GetView(int Index, std::string& Scratch) const {
    Scratch = Get(Index);
    return Scratch;
  }
  virtual void Put(int Index, const std::string& S);
  virtual TObject* GetObject(int Index) const;
  virtual void PutObject(int Index, TObject* AObject);
  virtual void Insert(int Index, const std::string& S) = 0;
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  // Room for Capacity lines, made before a known number of them is added; a
  // hint that a list without storage of its own ignores.
  virtual void SetCapacity(int Capacity) { (void)Capacity; }

  virtual int Add(const std::string& S);
  int AddObject(const std::string& S, TObject* AObject);
  void Append(const std::string& S) { Add(S); }
  void InsertObject(int Index, const std::string& S, TObject* AObject);
  void AddStrings(TStrings* Source);
  virtual void Exchange(int Index1, int Index2);
  virtual void Move(int CurIndex, int NewIndex);
  virtual int IndexOf(const std::string& S) const;
  int IndexOfName(const std::string& Name) const;
  int IndexOfObject(TObject* AObject) const;

  // Lines joined with LineBreak after each; set: split at CR, LF or CR LF
  // (at LineBreak alone when it was changed from the default).
  std::string Text() const;
  void SetText(std::string_view Value);
  std::string LineBreak = "\n";
  // SetText from a text the list may keep: a list with storage of its own
  // keeps it whole and lets its lines point into it, so a long text is not
  // one allocation a line.
  virtual void TakeText(std::string&& Value) { SetText(Value); }

  // The delimited form: items with a blank or control character, the quote
  // character or the delimiter are quoted (with StrictDelimiter only the last
  // two), quotes inside doubled. CommaText is the form with ',' and '"'.
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view Value);
  std::string CommaText() const;
  void SetCommaText(std::string_view Value);
  char Delimiter = ',';
  char QuoteChar = '"';
  bool StrictDelimiter = false;

  // name=value lines (NameValueSeparator between); names compare as the list's
  // strings do.
  std::string Names(int Index) const;
  std::string Values(const std::string& Name) const;
  void SetValues(const std::string& Name, const std::string& Value);
  std::string ValueFromIndex(int Index) const;
  char NameValueSeparator = '=';

  // Without an encoding, loading looks for a byte-order mark and else takes
  // DefaultEncoding; with one, only that encoding's own mark is skipped. The
  // encoding used becomes Encoding, and WriteBOM tells whether a mark was there.
  // Saving uses the given encoding, else Encoding, else DefaultEncoding, and
  // writes the mark when WriteBOM is set.
  void LoadFromStream(TStream* Stream, TEncoding* AEncoding = nullptr);
  void LoadFromFile(const std::string& FileName, TEncoding* AEncoding = nullptr);
  void SaveToStream(TStream* Stream, TEncoding* AEncoding = nullptr) const;
  void SaveToFile(const std::string& FileName, TEncoding* AEncoding = nullptr) const;
  TEncoding* Encoding() const { return encoding_; }
  TEncoding* DefaultEncoding() const { return defaultEncoding_; }
  void SetDefaultEncoding(TEncoding* Value);
  bool WriteBOM = false;

  // Between BeginUpdate and the last EndUpdate changes are not announced.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  void Assign(TPersistent* Source) override;

  // How two lines compare: case-insensitively in the base.
  virtual int CompareStrings(const std::string& S1, const std::string& S2) const;

 protected:
  TStrings();
  // Entered and left by the outermost BeginUpdate/EndUpdate.
  virtual void SetUpdateState(bool) {}
  void DefineProperties(TFiler* Filer) override;
  void Error(const char* Message, int Index) const;
  void checkIndex(int Index, int Limit) const;

 private:
  int updateCount_ = 0;
  TEncoding* encoding_ = nullptr;
  TEncoding* defaultEncoding_;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class VELKO_SHARED TStringList : public TStrings {
  VELKO_CLASS_DECLARE(TStringList)
 public:
  TStringList() = default;

  int Count() const override { return int(items_.size()); }
  std::string Get(int Index) const override;
  std::string_view GetView(int Index, std::string& Scratch) const override;
  void TakeText(std::string&& Value) override;
  void Put(int Index, const std::string& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  void Insert(int Index, const std::string& S) override;
  void Delete(int Index) override;
  void Clear() override;
  void SetCapacity(int Capacity) override;
  int Add(const std::string& S) override;
  void Exchange(int Index1, int Index2) override;
  int IndexOf(const std::string& S) const override;
  // Final: the order keys of the lines follow this comparison.
  int CompareStrings(const std::string& S1, const std::string& S2) const final;

  // Binary search of a sorted list: true when S is there; Index is then its
  // (first) position, else where it would be inserted. EListError on an
  // unsorted list.
  bool Find(const std::string& S, int& Index) const;
  virtual void Sort();
  bool Sorted() const { return sorted_; }
  void SetSorted(bool Value);
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool Value);
  TDuplicates Duplicates = dupIgnore;

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  void SetUpdateState(bool Updating) override;
  virtual void Changed();
  virtual void Changing();
  // Told of every change to the order or number of lines (sorting swaps too),
  // before Changed, for lists that keep data of their own beside each line.
  virtual void LineInserted(int Index) { (void)Index; }
  virtual void LineDeleted(int Index) { (void)Index; }
  virtual void LinesExchanged(int Index1, int Index2) { (void)Index1, (void)Index2; }
  virtual void LinesCleared() {}

 private:
  // The lines in order, each an entry of its bytes, beside its object and
  // order key (see orderKey), so a search mostly compares keys and only goes
  // to the texts where they tie. Objects and keys are side arrays made when
  // the first object is set or the first key is not 0 (a sorted list): a long
  // list of plain lines is 16 bytes a line. A line's bytes are a heap block
  // of its own, or a stretch of the text the list was loaded from, which the
  // list keeps whole while some line points into it: a loaded file is not one
  // allocation a line. Writing such a line gives it a block of its own.
  class TItems {
   public:
    TItems() = default;
    TItems(const TItems& Other);
    TItems(TItems&& Other) noexcept
        : entries_(std::exchange(Other.entries_, {})),
          keys_(std::exchange(Other.keys_, {})),
          objects_(std::exchange(Other.objects_, {})),
          text_(std::exchange(Other.text_, nullptr)),
          shared_(std::exchange(Other.shared_, 0)) {}
    TItems& operator=(TItems Other) noexcept {
      std::swap(entries_, Other.entries_);
      std::swap(keys_, Other.keys_);
      std::swap(objects_, Other.objects_);
      std::swap(text_, Other.text_);
      std::swap(shared_, Other.shared_);
      return *this;
    }
    ~TItems() { clear(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::string_view text(std::size_t Index) const { return entries_[Index].text(); }
    TObject* object(std::size_t Index) const { return objects_.empty() ? nullptr : objects_[Index]; }
    void setObject(std::size_t Index, TObject* AObject);
    std::uint64_t key(std::size_t Index) const { return keys_.empty() ? 0 : keys_[Index]; }
    void setKey(std::size_t Index, std::uint64_t Key);
    void reserve(std::size_t Count);
    void insert(std::size_t Index, std::string_view S, std::uint64_t Key);
    // Keeps Value as the text lines may point into (the list holds none);
    // the view is where it is kept.
    std::string_view adopt(std::string&& Value);
    // A line at Index that is S, a part of the adopted text.
    void insertShared(std::size_t Index, std::string_view S, std::uint64_t Key);
    // The line at Index becomes S, its object kept.
    void replace(std::size_t Index, std::string_view S, std::uint64_t Key);
    void erase(std::size_t Index);
    void swap(std::size_t Index1, std::size_t Index2);
    void clear() noexcept;

   private:
    struct Entry {
      const char* data;
      // The size shifted left, the low bit set when data is a block of the
      // line's own.
      std::size_t sizeOwned;
      std::string_view text() const { return {data, sizeOwned >> 1}; }
      bool owned() const { return sizeOwned & 1; }
    };
    static Entry makeOwned(std::string_view S);
    // Puts Entry at Index with its key (and no object); on failure frees
    // what the entry owns and leaves the lines as they were.
    void place(std::size_t Index, const Entry& AEntry, std::uint64_t Key);
    // Frees the entry's own block, or lets go of the adopted text.
    void release(const Entry& AEntry) noexcept;
    std::vector<Entry> entries_;
    // Empty, or one for each entry.
    std::vector<std::uint64_t> keys_;
    std::vector<TObject*> objects_;
    // The adopted text (held by pointer: its bytes stay where they are when
    // the list is moved) and how many lines point into it.
    std::string* text_ = nullptr;
    std::size_t shared_ = 0;
  };
  std::uint64_t keyOf(std::string_view S) const;
  int compare(std::string_view S1, std::string_view S2) const;
  void insertItem(int Index, std::string_view S, bool Shared, std::uint64_t Key);
  // Add, the line a block of its own or (Shared) a part of the adopted text.
  int addLine(std::string_view S, bool Shared);
  bool find(std::string_view S, int& Index) const;
  // find in a sorted list, given S's key.
  bool find(std::string_view S, std::uint64_t Key, int& Index) const;
  void quickSort(int L, int R);
  TItems items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
};
