/*
 * Keeps texts with their object pointers in one vector and converts the list to and from lines,
 * comma text and files. SetText and SetCommaText clear the list and pass each parsed item through
 * Add, so a sorted list orders what it reads and applies its duplicate rule to it. In a sorted
 * list Find supplies both the lookup result and the insertion place, which works only while the
 * items stay ordered; InsertObject and Put therefore refuse a sorted list.
 */
#include "vcl/StringList.h"

#include "vcl/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

bool IsBlank(char c) {
    // The cast keeps bytes from 0x80 up out of the blanks; where char is signed they would compare
    // as negative, and so below ' '.
    return static_cast<unsigned char>(c) <= ' ';
}

bool NeedsQuotes(const AnsiString& s) {
    return std::any_of(s.str().begin(), s.str().end(),
                       [](char c) { return IsBlank(c) || c == ',' || c == '"'; });
}

// Doubles each inner quote so that SetCommaText can tell it from the closing one: a"b becomes
// "a""b".
AnsiString Quoted(const AnsiString& s) {
    std::string out = "\"";
    for (const char c : s.str()) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    out += '"';
    return AnsiString(std::move(out));
}

} // namespace

void TStringList::Check(int index) const {
    if (index < 0 || index >= Count()) {
        throw EStringListError(AnsiString::Fmt("List index out of bounds (%d)", index));
    }
}

// An unsorted list appends and never looks at duplicates_. In a sorted list Find sets index even
// when the text is absent, so the insertion below needs no second search. With dupIgnore a text
// already present keeps its old object and the new one is dropped; with dupAccept the new item
// goes in front of its equals.
int TStringList::AddObject(const AnsiString& s, void* object) {
    if (!sorted_) {
        items_.push_back({s, object});
        return Count() - 1;
    }
    int index = 0;
    if (Find(s, index)) {
        if (duplicates_ == dupIgnore) {
            return index;
        }
        if (duplicates_ == dupError) {
            throw EStringListError("String list does not allow duplicates");
        }
    }
    items_.insert(items_.begin() + index, Item{s, object});
    return index;
}

void TStringList::AddStrings(const TStringList& other) {
    const std::vector<Item> copy = other.items_; // other may be this list
    for (const Item& item : copy) {
        AddObject(item.text, item.object);
    }
}

void TStringList::InsertObject(int index, const AnsiString& s, void* object) {
    if (sorted_) {
        throw EStringListError("Operation not allowed on sorted list");
    }
    // Unlike Check, this accepts index == Count(), which appends.
    if (index < 0 || index > Count()) {
        throw EStringListError(AnsiString::Fmt("List index out of bounds (%d)", index));
    }
    items_.insert(items_.begin() + index, Item{s, object});
}

void TStringList::Delete(int index) {
    Check(index);
    items_.erase(items_.begin() + index);
}

// The reference points into the vector, so it must not be kept across a call that changes the
// list.
const AnsiString& TStringList::Strings(int index) const {
    Check(index);
    return items_[static_cast<std::size_t>(index)].text;
}

void TStringList::Put(int index, const AnsiString& s) {
    if (sorted_) {
        throw EStringListError("Operation not allowed on sorted list");
    }
    Check(index);
    items_[static_cast<std::size_t>(index)].text = s;
}

void* TStringList::Objects(int index) const {
    Check(index);
    return items_[static_cast<std::size_t>(index)].object;
}

// Allowed on a sorted list too, because the object takes no part in the order.
void TStringList::PutObject(int index, void* object) {
    Check(index);
    items_[static_cast<std::size_t>(index)].object = object;
}

int TStringList::IndexOf(const AnsiString& s) const {
    if (sorted_) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i) {
        if (SameText(items_[static_cast<std::size_t>(i)].text, s)) {
            return i;
        }
    }
    return -1;
}

// Compares pointers only; a null argument finds the first item that has no object.
int TStringList::IndexOfObject(const void* object) const {
    for (int i = 0; i < Count(); ++i) {
        if (items_[static_cast<std::size_t>(i)].object == object) {
            return i;
        }
    }
    return -1;
}

int TStringList::IndexOfName(const AnsiString& name) const {
    for (int i = 0; i < Count(); ++i) {
        const AnsiString& text = items_[static_cast<std::size_t>(i)].text;
        const int eq = text.Pos("=");
        // Pos counts from 1, so for "a=1" eq is 2 and the name is the first eq - 1 = 1 character.
        // An item without '=' is skipped, even when the name searched for is empty.
        if (eq > 0 && SameText(text.SubString(1, eq - 1), name)) {
            return i;
        }
    }
    return -1;
}

AnsiString TStringList::Names(int index) const {
    const AnsiString& text = Strings(index);
    const int eq = text.Pos("=");
    return eq > 0 ? text.SubString(1, eq - 1) : AnsiString();
}

AnsiString TStringList::ValueFromIndex(int index) const {
    const AnsiString& text = Strings(index);
    const int eq = text.Pos("=");
    // The count exceeds what is left after the '=' and relies on SubString stopping at the end of
    // the text.
    return eq > 0 ? text.SubString(eq + 1, text.Length()) : AnsiString();
}

// A missing name and an item with nothing after its '=' both give an empty result; use IndexOfName
// to tell them apart.
AnsiString TStringList::Values(const AnsiString& name) const {
    const int index = IndexOfName(name);
    return index >= 0 ? ValueFromIndex(index) : AnsiString();
}

void TStringList::SetValue(const AnsiString& name, const AnsiString& value) {
    const int index = IndexOfName(name);
    // An empty value for a name that is not in the list changes nothing.
    if (value.IsEmpty()) {
        if (index >= 0) {
            Delete(index);
        }
        return;
    }
    const AnsiString line = name + "=" + value;
    if (index < 0) {
        Add(line);
    } else if (sorted_) {
        // The name decides the place, so the item stays where it sorts.
        items_[static_cast<std::size_t>(index)].text = line;
    } else {
        Put(index, line);
    }
}

AnsiString TStringList::Text() const {
    std::string out;
    for (const Item& item : items_) {
        out += item.text.str();
        out += '\n';
    }
    return AnsiString(std::move(out));
}

void TStringList::SetText(const AnsiString& text) {
    Clear();
    const std::string& s = text.str();
    std::size_t start = 0;
    // Each pass adds one line, empty ones included, and the loop ends at the end of the text, so a
    // final line end adds no extra item. "a\r\n\rb" gives "a", "" and "b".
    while (start < s.size()) {
        std::size_t end = start;
        while (end < s.size() && s[end] != '\n' && s[end] != '\r') {
            ++end;
        }
        Add(AnsiString(s.substr(start, end - start)));
        // CR is tested before LF so that the pair is consumed as a single line end.
        if (end < s.size() && s[end] == '\r') {
            ++end;
        }
        if (end < s.size() && s[end] == '\n') {
            ++end;
        }
        start = end;
    }
}

AnsiString TStringList::CommaText() const {
    // Without this case one empty item would be written as empty text, which reads back as no
    // items. Two empty items need no such help: they become a lone comma, which SetCommaText reads
    // as two.
    if (Count() == 1 && items_[0].text.IsEmpty()) {
        return "\"\"";
    }
    std::string out;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        const AnsiString& text = items_[i].text;
        out += NeedsQuotes(text) ? Quoted(text).str() : text.str();
    }
    return AnsiString(std::move(out));
}

void TStringList::SetCommaText(const AnsiString& text) {
    Clear();
    const std::string& s = text.str();
    const std::size_t n = s.size();
    std::size_t p = 0;
    auto skipBlanks = [&] {
        while (p < n && IsBlank(s[p])) {
            ++p;
        }
    };
    skipBlanks();
    // At the top of each pass p is on a character that is not blank. If it is a comma, the
    // unquoted branch yields an empty item without moving p, and the comma step below then moves
    // on, so "a,,b" gives three items.
    while (p < n) {
        std::string item;
        if (s[p] == '"') {
            // A quoted item runs to the closing quote (or to the end of the
            // text when there is none); a doubled quote inside stands for one.
            ++p;
            while (p < n) {
                if (s[p] == '"') {
                    if (p + 1 < n && s[p + 1] == '"') {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += s[p++];
            }
        } else {
            const std::size_t start = p;
            while (p < n && !IsBlank(s[p]) && s[p] != ',') {
                ++p;
            }
            item = s.substr(start, p - start);
        }
        Add(AnsiString(std::move(item)));
        skipBlanks();
        if (p < n && s[p] == ',') {
            if (p + 1 == n) {
                Add(AnsiString()); // a trailing comma ends with one empty item
            }
            ++p;
            skipBlanks();
        }
    }
}

void TStringList::SetSorted(bool value) {
    // Sorts only when the flag goes from off to on. Existing duplicates stay, and switching the
    // flag off leaves the items in their present order.
    if (value && !sorted_) {
        Sort();
    }
    sorted_ = value;
}

void TStringList::Sort() {
    // The stable sort keeps items that differ only in case in their previous relative order.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return CompareText(a.text, b.text) < 0; });
}

bool TStringList::Find(const AnsiString& s, int& index) const {
    int low = 0;
    int high = Count() - 1;
    bool found = false;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int order = CompareText(items_[static_cast<std::size_t>(mid)].text, s);
        if (order < 0) {
            low = mid + 1;
        } else {
            // On a match the search goes on to the left, so with dupAccept index ends at the first
            // of several equals. In a, b, b, c a search for b hits position 1, then 0, and ends
            // with low = 1.
            high = mid - 1;
            if (order == 0) {
                found = true;
                if (duplicates_ != dupAccept) {
                    // Puts low above high, which ends the loop with index at this match.
                    low = mid;
                }
            }
        }
    }
    index = low;
    return found;
}

void TStringList::LoadFromFile(const AnsiString& fileName) {
    std::ifstream in(fileName.str(), std::ios::binary);
    if (!in) {
        throw EFOpenError(
            AnsiString::Fmt("Cannot open file \"%s\". %s", fileName.c_str(), std::strerror(errno)));
    }
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Tested before SetText, so a failed read leaves the list as it was.
    if (in.bad()) {
        throw EReadError(AnsiString::Fmt("Cannot read file \"%s\"", fileName.c_str()));
    }
    if (data.rfind("\xEF\xBB\xBF", 0) == 0) {
        data.erase(0, 3);
    }
    SetText(AnsiString(std::move(data)));
}

void TStringList::SaveToFile(const AnsiString& fileName) const {
    std::ofstream out(fileName.str(), std::ios::binary | std::ios::trunc);
    if (!out) {
        throw EFCreateError(AnsiString::Fmt("Cannot create file \"%s\". %s", fileName.c_str(),
                                            std::strerror(errno)));
    }
    const AnsiString text = Text();
    out.write(text.c_str(), text.Length());
    // Closing flushes the buffered data, so the test below also catches errors that appear only
    // then.
    out.close();
    if (!out) {
        throw EWriteError(AnsiString::Fmt("Cannot write file \"%s\"", fileName.c_str()));
    }
}
