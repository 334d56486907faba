/*
 * Splits settings text into classified lines, answers lookups on them and writes them back from
 * their raw text. Parse builds an index of line numbers, which the lookups use while indexed_ is
 * set. An edit clears indexed_, since inserting or erasing lines makes those numbers wrong, and
 * from then on lookups scan the lines. Both ways must give the same answer: the first section of a
 * name, and in it the first key of a name.
 */
#include "vcl/IniDocument.h"

#include "vcl/AnsiString.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace {

bool IsBlank(char c) {
    // Control characters count as blank too. The cast keeps bytes from 0x80 up, negative where
    // char is signed, from passing as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Scans compare with this, the index and the duplicate checks with Folded; the two must agree on
// which names are equal, or a lookup would change its answer after an edit.
bool Same(std::string_view a, std::string_view b) {
    return CompareText(AnsiString(a), AnsiString(b)) == 0;
}

// The spelling under which names that compare equal meet in a hash table.
std::string Folded(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

} // namespace

// The first ']' ends a section name and the first '=' ends a key: "[ Main ] x" is section "Main",
// and "a = b=c" is key "a" with value "b=c". A line with '[' but no ']', or with nothing before
// its '=', stays Other and is only carried along.
IniDocument::Line IniDocument::Classify(std::string raw) {
    Line line;
    const std::string_view text = TrimView(raw);
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close != std::string_view::npos) {
            line.kind = Kind::Section;
            line.name = TrimView(text.substr(1, close - 1));
        }
    } else if (!text.empty() && text.front() != ';') {
        const auto eq = text.find('=');
        if (eq != std::string_view::npos && !TrimView(text.substr(0, eq)).empty()) {
            line.kind = Kind::Key;
            line.name = TrimView(text.substr(0, eq));
            line.value = TrimView(text.substr(eq + 1));
        }
    }
    // Moved last, because text is a view into raw and the name and value are copied from it.
    line.raw = std::move(raw);
    return line;
}

// Going through Classify keeps name and value equal to what parsing the written line would give.
// The key must therefore not be empty, start with '[' or ';', or contain '='; otherwise the line
// would come back as another kind or under another name.
IniDocument::Line IniDocument::MakeKey(std::string_view key, std::string_view value) {
    std::string raw;
    raw.reserve(key.size() + value.size() + 1);
    raw.append(key).append("=").append(value);
    return Classify(std::move(raw));
}

IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument doc;
    // The mark must come off before classifying, or a '[' right behind it would not be the first
    // character of its line. Serialize puts it back.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        doc.bom_ = true;
        text.remove_prefix(3);
    }
    doc.lines_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    bool first = true;
    // Stops once nothing is left, so "a=1\n" gives one line, not a second empty one.
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        const bool crlf = !raw.empty() && raw.back() == '\r';
        if (crlf) {
            raw.remove_suffix(1);
        }
        if (first) {
            // The first line's ending becomes the one Serialize puts after each line.
            doc.eol_ = crlf ? "\r\n" : "\n";
            first = false;
        }
        doc.lines_.push_back(Classify(std::string(raw)));
    }
    doc.BuildIndex();
    return doc;
}

void IniDocument::BuildIndex() {
    index_.clear();
    sectionOrder_.clear();
    // Points into index_, whose elements stay in place when an unordered_map grows.
    SectionIndex* current = nullptr;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Section) {
            if (current) {
                current->range.end = i;
            }
            const auto [it, added] = index_.try_emplace(Folded(line.name));
            current = nullptr;
            if (added) {
                // The end is provisional: the next section header of any name moves it up, and the
                // last section keeps the end of the file.
                it->second.range = Range{i, lines_.size()};
                sectionOrder_.push_back(line.name);
                current = &it->second;
            }
        } else if (line.kind == Kind::Key && current) {
            if (current->keys.try_emplace(Folded(line.name), i).second) {
                current->order.push_back(i);
            }
        }
    }
    indexed_ = true;
}

std::string IniDocument::Serialize() const {
    std::string out = bom_ ? "\xEF\xBB\xBF" : "";
    for (const Line& line : lines_) {
        out += line.raw;
        out += eol_;
    }
    return out;
}

std::optional<IniDocument::Range> IniDocument::FindSection(std::string_view section) const {
    if (indexed_) {
        const auto it = index_.find(Folded(section));
        return it == index_.end() ? std::nullopt : std::optional<Range>(it->second.range);
    }
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section && Same(lines_[i].name, section)) {
            std::size_t end = i + 1;
            while (end < lines_.size() && lines_[end].kind != Kind::Section) {
                ++end;
            }
            return Range{i, end};
        }
    }
    return std::nullopt;
}

IniDocument::Range IniDocument::AppendSection(std::string_view section) {
    indexed_ = false;
    // One empty line sets the new section off, unless the document is empty or already ends in a
    // blank line.
    if (!lines_.empty() && !TrimView(lines_.back().raw).empty()) {
        lines_.push_back(Classify(""));
    }
    // Built by appending: GCC 12 warns falsely (restrict) on "[" + s + "]"
    // in optimised builds.
    std::string header;
    header.reserve(section.size() + 2);
    header.append("[").append(section).append("]");
    lines_.push_back(Classify(std::move(header)));
    return Range{lines_.size() - 1, lines_.size()};
}

// Gives the line after the last key, or the one after the header when there is no key. With the
// header at 3, keys at 4 and 6 and a blank line at 7, the result is 7, so new keys go in before
// the blank.
std::size_t IniDocument::InsertionPoint(const Range& range) const {
    std::size_t at = range.header + 1;
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        if (lines_[i].kind == Kind::Key) {
            at = i + 1;
        }
    }
    return at;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
    if (indexed_) {
        const auto it = index_.find(Folded(section));
        if (it == index_.end()) {
            return std::nullopt;
        }
        const auto line = it->second.keys.find(Folded(key));
        return line == it->second.keys.end()
                   ? std::nullopt
                   : std::optional<std::string>(lines_[line->second].value);
    }
    const auto range = FindSection(section);
    if (!range) {
        return std::nullopt;
    }
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        if (lines_[i].kind == Kind::Key && Same(lines_[i].name, key)) {
            return lines_[i].value;
        }
    }
    return std::nullopt;
}

bool IniDocument::HasSection(std::string_view section) const {
    return FindSection(section).has_value();
}

std::vector<IniDocument::Pair> IniDocument::SectionValues(std::string_view section) const {
    std::vector<Pair> out;
    if (indexed_) {
        const auto it = index_.find(Folded(section));
        if (it != index_.end()) {
            out.reserve(it->second.order.size());
            for (const std::size_t i : it->second.order) {
                out.emplace_back(lines_[i].name, lines_[i].value);
            }
        }
        return out;
    }
    const auto range = FindSection(section);
    if (!range) {
        return out;
    }
    std::unordered_set<std::string> seen;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Key && seen.insert(Folded(line.name)).second) {
            out.emplace_back(line.name, line.value);
        }
    }
    return out;
}

std::vector<std::string> IniDocument::Sections() const {
    if (indexed_) {
        return sectionOrder_;
    }
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (const Line& line : lines_) {
        if (line.kind == Kind::Section && seen.insert(Folded(line.name)).second) {
            out.push_back(line.name);
        }
    }
    return out;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    const auto found = FindSection(section);
    // Cleared only after the search, which may still use the index; the range is a copy and stays
    // valid until lines are inserted or erased.
    indexed_ = false;
    const Range range = found ? *found : AppendSection(section);
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        if (lines_[i].kind == Kind::Key && Same(lines_[i].name, key)) {
            // The line is rebuilt, so "Key = 1" set to 2 becomes "Key=2".
            lines_[i] = MakeKey(lines_[i].name, value); // keeps the key's own spelling
            return;
        }
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(InsertionPoint(range)),
                  MakeKey(key, value));
}

void IniDocument::SetAll(std::string_view section, const std::vector<Pair>& values) {
    if (values.empty()) {
        return;
    }
    const auto found = FindSection(section);
    indexed_ = false;
    const Range range = found ? *found : AppendSection(section);
    // These line numbers hold through the loop below, which only replaces lines in place; the
    // insertion waits until the end. In a section with a=1, the pairs b=2, A=3, B=4 give a=3 where
    // it stood and one new line, b=4.
    std::unordered_map<std::string, std::size_t> existing; // folded name -> first key line
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        if (lines_[i].kind == Kind::Key) {
            existing.try_emplace(Folded(lines_[i].name), i);
        }
    }
    // Keys the section lacks go after its last key, in the order given; a
    // key given twice keeps its first spelling and its last value.
    std::vector<Line> added;
    std::unordered_map<std::string, std::size_t> addedAt;
    for (const auto& [key, value] : values) {
        std::string folded = Folded(key);
        if (const auto line = existing.find(folded); line != existing.end()) {
            lines_[line->second] = MakeKey(lines_[line->second].name, value);
        } else if (const auto [at, fresh] = addedAt.try_emplace(std::move(folded), added.size());
                   !fresh) {
            added[at->second] = MakeKey(added[at->second].name, value);
        } else {
            added.push_back(MakeKey(key, value));
        }
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(InsertionPoint(range)),
                  std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    const auto range = FindSection(section);
    if (!range) {
        return false;
    }
    indexed_ = false;
    bool removed = false;
    // Runs backwards so that an erase shifts only lines already visited. With the header at 2 and
    // the end at 5 it visits 4 and 3, never the header.
    for (std::size_t i = range->end; i-- > range->header + 1;) {
        if (lines_[i].kind == Kind::Key && Same(lines_[i].name, key)) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    return removed;
}

bool IniDocument::EraseSection(std::string_view section) {
    // Cleared before the first search, because the loop searches again after each erase and must
    // see the lines as they are now. Each pass removes at least a header, so the loop ends.
    indexed_ = false;
    bool erased = false;
    while (const auto range = FindSection(section)) {
        // Blank lines and comments after the last key belong to what follows.
        const std::size_t end = InsertionPoint(*range);
        const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(range->header);
        lines_.erase(first, lines_.begin() + static_cast<std::ptrdiff_t>(end));
        const std::size_t at = range->header;
        // When the section stood between two blank lines, these now meet, and one of them goes.
        if (at > 0 && at < lines_.size() && TrimView(lines_[at - 1].raw).empty() &&
            TrimView(lines_[at].raw).empty()) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
        }
        erased = true;
    }
    return erased;
}

void IniDocument::ReplaceSection(std::string_view section, const std::vector<Pair>& values) {
    const auto found = FindSection(section);
    // Only the first section of the name is rewritten; later ones are copied through like other
    // lines.
    const Range range = found ? *found : AppendSection(section);
    indexed_ = false;
    std::vector<Line> fresh;
    std::unordered_map<std::string, std::size_t> where;
    for (const Pair& pair : values) {
        const auto [it, added] = where.try_emplace(Folded(pair.first), fresh.size());
        if (added) {
            fresh.push_back(MakeKey(pair.first, pair.second));
        } else {
            Line& line = fresh[it->second];
            line = MakeKey(line.name, pair.second); // the last of duplicates wins
        }
    }
    // The new keys stand where the first old key stood, or right under the
    // header when the section had none; its comments stay where they were.
    bool hadKey = false;
    for (std::size_t i = range.header + 1; i < range.end && !hadKey; ++i) {
        hadKey = lines_[i].kind == Kind::Key;
    }
    // Builds the new text in one pass. Old keys are left out and the new ones go in once: [S], ;c,
    // a=1, ;d, b=2 with the single pair x=9 becomes [S], ;c, x=9, ;d. An empty list removes the
    // keys but keeps the header.
    std::vector<Line> out;
    out.reserve(lines_.size() + fresh.size());
    bool placed = false;
    const auto place = [&] {
        std::move(fresh.begin(), fresh.end(), std::back_inserter(out));
        placed = true;
    };
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const bool inside = i > range.header && i < range.end;
        if (inside && lines_[i].kind == Kind::Key) {
            if (!placed) {
                place();
            }
            continue;
        }
        // Without an old key to mark the place, the first body line does, and the new keys go in
        // ahead of it.
        if (inside && !hadKey && !placed) {
            place();
        }
        out.push_back(std::move(lines_[i]));
        // A section with no body has no line inside it to trigger the placing, so it happens right
        // after the header is copied.
        if (i == range.header && range.end == range.header + 1 && !placed) {
            place();
        }
    }
    // Needed even when no key changed, since the loop has moved the kept lines out of lines_.
    lines_ = std::move(out);
}
