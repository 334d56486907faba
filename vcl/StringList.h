#pragma once
// The class library's string list: 0-based texts, each with an unowned data
// pointer. Lookups (IndexOf, IndexOfName, Values, sorting) ignore the case of
// the letters a-z, as the class library does by default.

#include "vcl/AnsiString.h"
#include "vcl/Lists.h"

#include <vector>

class TStringList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // On a sorted list the text goes to its sorted place and Duplicates
    // decides about a text already present (dupIgnore returns its index).
    int Add(const AnsiString& s) { return AddObject(s, nullptr); }
    int AddObject(const AnsiString& s, void* object);
    void AddStrings(const TStringList& other);
    void Insert(int index, const AnsiString& s) { InsertObject(index, s, nullptr); }
    void InsertObject(int index, const AnsiString& s, void* object);
    void Delete(int index);
    void Clear() { items_.clear(); }

    const AnsiString& Strings(int index) const;
    const AnsiString& operator[](int index) const { return Strings(index); }
    void Put(int index, const AnsiString& s);
    void* Objects(int index) const;
    void PutObject(int index, void* object);

    int IndexOf(const AnsiString& s) const;
    int IndexOfObject(const void* object) const;

    // "name=value" items: the name is the text before the first '=' (empty
    // when there is none), the value everything after it.
    int IndexOfName(const AnsiString& name) const;
    AnsiString Names(int index) const;
    AnsiString ValueFromIndex(int index) const;
    AnsiString Values(const AnsiString& name) const;
    // Sets the first item of that name; an empty value removes the item.
    void SetValue(const AnsiString& name, const AnsiString& value);

    // One item per line; reading accepts LF, CR LF and CR, writing ends every
    // item with LF.
    AnsiString Text() const;
    void SetText(const AnsiString& text);

    // Reading: items are separated by commas or by blanks (any character up
    // to ' '); an item in double quotes may hold both, and "" inside quotes is
    // one quote. Writing: an item holding a blank, a comma or a quote is
    // quoted; a list of exactly one empty item is written as "".
    AnsiString CommaText() const;
    void SetCommaText(const AnsiString& text);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates value) { duplicates_ = value; }
    void Sort();
    // Binary search of a sorted list: true when found; index is the position
    // of the text or where it would be inserted.
    bool Find(const AnsiString& s, int& index) const;

    // A UTF-8 byte-order mark at the start of the file is dropped.
    void LoadFromFile(const AnsiString& fileName);     // EFOpenError
    void SaveToFile(const AnsiString& fileName) const; // EFCreateError, EWriteError

private:
    struct Item {
        AnsiString text;
        void* object = nullptr;
    };

    void Check(int index) const;

    std::vector<Item> items_;
    bool sorted_ = false;
    TDuplicates duplicates_ = dupIgnore;
};
