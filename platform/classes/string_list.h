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
  // A line in one heap block: its object and length, then its bytes. A long
  // list holds one block a line instead of a line's record and a text.
  struct Item {
    TObject* Obj;
    std::size_t Size;
    std::string_view S() const { return {reinterpret_cast<const char*>(this + 1), Size}; }
    static Item* Make(std::string_view S, TObject* Obj);
    static void Free(Item* AItem) noexcept;
  };
  // The lines in order, each held by pointer: inserting into a long sorted
  // list then moves pointers, not texts. Beside each pointer, the line's order
  // key (see orderKey), so a search mostly compares keys and only goes to the
  // texts where they tie.
  class TItems {
   public:
    TItems() = default;
    TItems(const TItems& Other);
    TItems(TItems&& Other) noexcept : entries_(std::exchange(Other.entries_, {})) {}
    TItems& operator=(TItems Other) noexcept {
      std::swap(entries_, Other.entries_);
      return *this;
    }
    ~TItems() { clear(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    Item& operator[](std::size_t Index) const { return *entries_[Index].item; }
    std::uint64_t key(std::size_t Index) const { return entries_[Index].key; }
    void setKey(std::size_t Index, std::uint64_t Key) { entries_[Index].key = Key; }
    void reserve(std::size_t Count) { entries_.reserve(Count); }
    void insert(std::size_t Index, std::string_view S, std::uint64_t Key);
    // The line at Index becomes S, its object kept.
    void replace(std::size_t Index, std::string_view S, std::uint64_t Key);
    void erase(std::size_t Index);
    void swap(std::size_t Index1, std::size_t Index2) { std::swap(entries_[Index1], entries_[Index2]); }
    void clear();

   private:
    struct Entry {
      Item* item;
      std::uint64_t key;
    };
    std::vector<Entry> entries_;
  };
  std::uint64_t keyOf(std::string_view S) const;
  int compare(std::string_view S1, std::string_view S2) const;
  void insertItem(int Index, const std::string& S);
  void quickSort(int L, int R);
  TItems items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
};
